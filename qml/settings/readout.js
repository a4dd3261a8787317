.pragma library

// The number beside a settings slider, as the player writes its values: with as many decimals as
// a fractional step has, without trailing zeros, a minus only where the number is below zero.
function decimalsOf(step) {
    if (!(step > 0) || !isFinite(step))
        return 0;
    const text = String(step);
    if (text.indexOf("e-") >= 0)
        return Math.min(Number(text.split("e-")[1]), 6);
    const point = text.indexOf(".");
    return point < 0 ? 0 : Math.min(text.length - point - 1, 6);
}

function number(value, step) {
    const shown = Number(Number(value).toFixed(decimalsOf(step)));
    return String(shown === 0 ? 0 : shown);
}

// A unit follows its number after a space ("5 s", "-1.5 dB"), except the marks that sit
// against it ("50%", "20°").
function withUnit(text, unit) {
    const mark = String(unit).trim();
    if (mark === "" || text === "")
        return text;
    return /^[%°′″]/.test(mark) ? text + mark : text + " " + mark;
}
