.pragma library

// The arithmetic of dragging a card to another place in a list of equally spaced cards, kept apart
// from the views so that every edge can be checked with plain numbers. Lengths are logical pixels;
// `pitch` is the distance from one card's top to the next one's.

// A press turns into a drag only once the pointer has travelled more than this far vertically,
// so a shaky click is still a click. A list may ask for its own distance (`limit`).
const threshold = 4;

function passesThreshold(dy, limit = threshold) {
    return Math.abs(dy) > limit;
}

// Nearest whole number, halves away from zero (Math.round takes -2.5 to -2).
function roundAway(value) {
    return value < 0 ? -Math.round(-value) : Math.round(value);
}

// The index the card that started at `from` lands on after a travel of `dy`, pinned to the
// `count` rows there are (0 when there are none).
function target(from, dy, pitch, count) {
    const landing = from + roundAway(dy / pitch);
    return Math.max(Math.min(landing, count - 1), 0);
}

// How far the card at `index` is drawn from its own slot while the card from `from` would land on
// `to`: the dragged card sits in its landing slot and the cards it passes close the gap.
function offset(index, from, to, pitch) {
    if (from < 0)
        return 0;
    if (index === from)
        return (to - from) * pitch;
    if (from < index && index <= to)
        return -pitch;
    if (to <= index && index < from)
        return pitch;
    return 0;
}
