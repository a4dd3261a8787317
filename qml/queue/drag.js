.pragma library

// The arithmetic of moving a queue row by dragging it, apart from the view so every edge can be
// checked with plain numbers. Indices are positions in the queue's rows; lengths are logical
// pixels, travel downward positive.

// One place in the queue: the height of a row's track part, whatever band sits above it.
const step = 52;
// How far a press must travel vertically before it is a drag rather than a click.
const threshold = 6;

// Whether a press that has travelled `dy` has become a drag.
function startsDrag(dy) {
    return Math.abs(dy) > threshold;
}

// `value` rounded to a whole number, halves away from zero (JavaScript rounds -0.5 up).
function roundAway(value) {
    return value < 0 ? -Math.round(-value) : Math.round(value);
}

// Where the row taken from `from` lands after `travel`, kept inside a queue of `count` rows.
function target(from, travel, count) {
    const place = from + roundAway(travel / step);
    return Math.max(0, Math.min(place, count - 1));
}

// How far the track part of the row at `index` stands off its place while the row at `from`
// would land at `to`: the dragged row follows the pointer, the rows it passed step aside.
function shift(index, from, to) {
    if (from < 0)
        return 0;
    if (index === from)
        return (to - from) * step;
    if (from < index && index <= to)
        return -step;
    if (to <= index && index < from)
        return step;
    return 0;
}
