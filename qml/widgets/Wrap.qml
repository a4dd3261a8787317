pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Lines of buttons: breaks a row of items of the given widths into lines no wider than `room`,
// the items `spacing` apart on a line and kept in order, so a row of buttons can wrap instead of
// running past its box. An item wider than the room stands on a line of its own.
QtObject {
    // The lines, each { first, count, width }: its first item, how many, and their width.
    function lines(widths: list<real>, room: real, spacing: real): var {
        const out = [];
        let first = 0;
        let width = 0;
        for (let i = 0; i < widths.length; ++i) {
            if (i > first && width + spacing + widths[i] > room) {
                out.push({ first: first, count: i - first, width: width });
                first = i;
            }
            width = i > first ? width + spacing + widths[i] : widths[i];
        }
        if (widths.length > first)
            out.push({ first: first, count: widths.length - first, width: width });
        return out;
    }

    // The line of `lines` that holds item `index`; -1 for none.
    function lineOf(lines: var, index: int): int {
        for (let i = 0; i < lines.length; ++i) {
            if (index >= lines[i].first && index < lines[i].first + lines[i].count)
                return i;
        }
        return -1;
    }
}
