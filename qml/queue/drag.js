.pragma library
.import "../widgets/drag.js" as Cards

// Moving a queue row by dragging it: the card arithmetic every reorderable list shares, with the
// queue's own lengths. Indices are positions in the queue's rows; travel downward is positive.

// One place in the queue: the height of a row's track part, whatever band sits above it.
const step = 52;
// How far a press must travel vertically before it is a drag rather than a click.
const threshold = 6;

// Whether a press that has travelled `dy` has become a drag.
function startsDrag(dy) {
    return Cards.passesThreshold(dy, threshold);
}

// Where the row taken from `from` lands after `travel`, kept inside a queue of `count` rows.
function target(from, travel, count) {
    return Cards.target(from, travel, step, count);
}

// How far the track part of the row at `index` stands off its place while the row at `from`
// would land at `to`: the dragged row follows the pointer, the rows it passed step aside.
function shift(index, from, to) {
    return Cards.offset(index, from, to, step);
}
