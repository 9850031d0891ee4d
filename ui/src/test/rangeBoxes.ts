// jsdom lays out no text, so its ranges lack boxes; an editor measures one when it scrolls to
// the caret (after a focus, for one).
export function giveRangesBoxes() {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
}
