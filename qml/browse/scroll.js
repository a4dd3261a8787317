.pragma library

// The browse list's scroll arithmetic (its load-more edge is the singleton LoadMore), kept apart
// from the view so that every edge can be checked with plain numbers. Lengths are logical pixels.
// `offset` is the view's scroll offset counted the other way round from a Flickable's contentY: 0
// at the top, negative as the content moves up. `contentHeight` is the height of all rows as the
// view lays them out, `viewHeight` the height the view is given (see `viewHeight()`), `count` the
// number of rows.

// A view is never treated as shorter than the 50 px it is allowed to shrink to.
const minimumViewHeight = 50;

function viewHeight(height) {
    return Math.max(height, minimumViewHeight);
}

// A double as a 32-bit signed int: saturated at the type's bounds, and 0 for what is no number.
function toInt32(value) {
    if (Number.isNaN(value))
        return 0;
    return Math.max(-2147483648, Math.min(2147483647, Math.trunc(value)));
}

// The rows are taken as equally tall: the row whose equal share of the content holds the top edge
// of the view.
function firstVisibleRow(count, offset, contentHeight) {
    if (contentHeight <= 0 || count <= 0)
        return 0;
    const row = toInt32(Math.floor(count * -offset / contentHeight));
    return Math.max(0, Math.min(row, count - 1));
}

// The last row at least partly in view, by the same equal shares.
function lastVisibleRow(count, offset, contentHeight, viewHeight) {
    if (contentHeight <= 0 || count <= 0)
        return 0;
    const row = Math.ceil(count * (viewHeight - offset) / contentHeight) - 1;
    return toInt32(Math.max(0, Math.min(row, count - 1)));
}

// The offset that brings `row` to the top, placed by the average row height and half a pixel
// further down; the top itself for row 0 or less and for an empty list.
function rowTarget(row, count, contentHeight) {
    if (count <= 0 || row <= 0)
        return 0;
    return -(row * contentHeight / count) - 0.5;
}

// The content's bottom edge on the view's bottom edge, or the top when the content is shorter.
function endTarget(contentHeight, viewHeight) {
    return Math.min(viewHeight - contentHeight, 0);
}

// One view height down or up from `offset`, never past either end.
function pageTarget(offset, contentHeight, viewHeight, down) {
    const candidate = down ? offset - viewHeight : offset + viewHeight;
    return Math.max(endTarget(contentHeight, viewHeight), Math.min(candidate, 0));
}
