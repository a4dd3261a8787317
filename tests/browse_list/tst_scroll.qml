import QtQuick
import QtTest
import Corvale
import "qrc:/Corvale/browse/scroll.js" as Scroll
import "../window/qml"

// The browse list's scroll arithmetic on plain numbers: the rows in view, where a row request,
// the end and a page step put the content, and where more rows are asked for.
WindowTestCase {
    name: "ScrollMaths"

    // n rows in content C, view H, offset o (0 at the top, negative further down).
    function test_visibleRows_data() {
        return [
            { tag: "no rows", n: 0, c: 520, h: 520, o: 0, first: 0, last: 0 },
            { tag: "rows without height yet", n: 12, c: 0, h: 520, o: -300, first: 0, last: 0 },
            { tag: "one row", n: 1, c: 52, h: 520, o: 0, first: 0, last: 0 },
            { tag: "a hundred rows, scrolled down", n: 100, c: 5200, h: 520, o: -1040, first: 20, last: 29 },
            { tag: "a hundred rows at the top", n: 100, c: 5200, h: 520, o: 0, first: 0, last: 9 },
            { tag: "content shorter than the view", n: 10, c: 520, h: 800, o: 0, first: 0, last: 9 },
            { tag: "a row only partly in view counts", n: 100, c: 5200, h: 520, o: -1050, first: 20, last: 30 },
            { tag: "scrolled past the end clamps", n: 10, c: 520, h: 400, o: -5000, first: 9, last: 9 },
            { tag: "pulled below the top clamps", n: 10, c: 520, h: 400, o: 300, first: 0, last: 1 },
            { tag: "an offset that is no number", n: 10, c: 520, h: 400, o: NaN, first: 0, last: 0 },
            { tag: "a huge list stays in range", n: 2147483647, c: 1e12, h: 600, o: -1e11, first: 214748364, last: 214748365 },
        ];
    }

    function test_visibleRows(data) {
        compare(Scroll.firstVisibleRow(data.n, data.o, data.c), data.first, "first");
        compare(Scroll.lastVisibleRow(data.n, data.o, data.c, data.h), data.last, "last");
    }

    function test_rowTarget_data() {
        return [
            { tag: "row 10 of 100 in 5000 px", row: 10, n: 100, c: 5000, target: -500.5 },
            { tag: "row 0 is the very top", row: 0, n: 100, c: 5000, target: 0 },
            { tag: "a negative row is the very top", row: -4, n: 100, c: 5000, target: 0 },
            { tag: "an empty list is the very top", row: 7, n: 0, c: 0, target: 0 },
            { tag: "rows of mixed heights go by the average", row: 3, n: 4, c: 30 + 52 + 52 + 200, target: -251 },
        ];
    }

    function test_rowTarget(data) {
        compare(Scroll.rowTarget(data.row, data.n, data.c), data.target);
    }

    function test_endAndPage_data() {
        return [
            { tag: "end of a long list", c: 2000, h: 600, o: 0, end: -1400, down: -600, up: 0 },
            { tag: "end of a short list is the top", c: 300, h: 600, o: 0, end: 0, down: 0, up: 0 },
            { tag: "page down on a short list stays at the top", c: 500, h: 600, o: 0, end: 0, down: 0, up: 0 },
            { tag: "page down near the end stops there", c: 2000, h: 600, o: -1000, end: -1400, down: -1400, up: -400 },
            { tag: "page up near the top stops there", c: 2000, h: 600, o: -250, end: -1400, down: -850, up: 0 },
            { tag: "a page is exactly one view", c: 10000, h: 600, o: -3000, end: -9400, down: -3600, up: -2400 },
        ];
    }

    function test_endAndPage(data) {
        compare(Scroll.endTarget(data.c, data.h), data.end, "end");
        compare(Scroll.pageTarget(data.o, data.c, data.h, true), data.down, "page down");
        compare(Scroll.pageTarget(data.o, data.c, data.h, false), data.up, "page up");
    }

    // d = C + offset − H, the content left below the view; more is asked for below 900 px.
    function test_loadMoreEdge_data() {
        return [
            { tag: "exactly 900 px left", c: 2000, h: 600, o: -500, more: false },
            { tag: "one pixel further", c: 2000, h: 600, o: -501, more: true },
            { tag: "far from the end", c: 10000, h: 600, o: 0, more: false },
            { tag: "content shorter than the view", c: 300, h: 600, o: 0, more: true },
            { tag: "no content at all", c: 0, h: 600, o: 0, more: true },
        ];
    }

    function test_loadMoreEdge(data) {
        compare(LoadMore.wantsMoreRows(data.c, data.o, data.h), data.more);
    }

    function test_viewHeight_data() {
        return [
            { tag: "below the minimum", height: 30, view: 50 },
            { tag: "no height", height: 0, view: 50 },
            { tag: "at the minimum", height: 50, view: 50 },
            { tag: "above it", height: 612.5, view: 612.5 },
        ];
    }

    function test_viewHeight(data) {
        compare(Scroll.viewHeight(data.height), data.view);
    }
}
