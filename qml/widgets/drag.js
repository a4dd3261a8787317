.pragma library

// The arithmetic of dragging a card to another place in a list, kept apart from the views so that
// every edge can be checked with plain numbers. Lengths are logical pixels.
//
// A list's `layout` says where its cards sit: `pitch` is the distance from one card's top to the
// next one's; a list whose rows may carry a caption band above their card (the queue's "CURRENTLY
// PLAYING" and "UP NEXT") adds `bandAt` (the first such row, -1 for none), `bandRows` (how many
// rows from there on carry one) and `band` (a band's height). The drop place is the card place
// nearest to where the dragged card would be if it followed the pointer, so a drag lands in the
// gap the user sees, whatever bands lie between.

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

// The top of the card at `index`, from the top of the first row.
function cardTop(index, layout) {
    let top = index * layout.pitch;
    const bands = layout.bandAt >= 0 ? Math.min(Math.max(index - layout.bandAt + 1, 0), layout.bandRows || 0) : 0;
    return top + bands * (layout.band || 0);
}

// The index the card that started at `from` lands on after a travel of `dy`, pinned to the
// `count` rows there are (0 when there are none). Exactly half way between two places counts as
// the one farther from the start.
function target(from, dy, count, layout) {
    const last = count - 1;
    if (last <= 0)
        return 0;
    const start = Math.max(Math.min(from, last), 0);
    const at = cardTop(start, layout) + dy;
    // Binary searches over the half-way marks, which rise with the index: a drag may cross a
    // long queue while the list scrolls under it.
    if (dy > 0) {
        let low = start;
        let high = last;
        while (low < high) {
            const mid = Math.ceil((low + high) / 2);
            if (at >= (cardTop(mid - 1, layout) + cardTop(mid, layout)) / 2)
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    }
    let low = 0;
    let high = start;
    while (low < high) {
        const mid = Math.floor((low + high) / 2);
        if (at <= (cardTop(mid, layout) + cardTop(mid + 1, layout)) / 2)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// How far the card at `index` is drawn from its own place while the card from `from` would land
// on `to`: the dragged card sits in its landing place and the cards it passes each take their
// neighbour's, so every place shows one card and a drag changes no row's height.
function offset(index, from, to, layout) {
    if (from < 0)
        return 0;
    if (index === from)
        return cardTop(to, layout) - cardTop(from, layout);
    if (from < index && index <= to)
        return cardTop(index - 1, layout) - cardTop(index, layout);
    if (to <= index && index < from)
        return cardTop(index + 1, layout) - cardTop(index, layout);
    return 0;
}

// How close to its top or bottom edge a held card makes a list scroll, and how fast: slowly at
// the inner side of that strip, fastest at the edge and beyond it (px per second).
const edgeZone = 40;
const edgeSlowest = 80;
const edgeFastest = 900;

// The speed at which a list `height` high scrolls while the pointer holding a card is at `y` in
// its view: negative upward, positive downward, 0 away from both edges.
function edgeVelocity(y, height) {
    const zone = Math.min(edgeZone, height / 4);
    if (zone <= 0)
        return 0;
    const depth = y < zone ? (zone - y) / zone : y > height - zone ? (y - (height - zone)) / zone : 0;
    if (depth <= 0)
        return 0;
    const speed = edgeSlowest + (edgeFastest - edgeSlowest) * Math.min(depth, 1);
    return y < zone ? -speed : speed;
}
