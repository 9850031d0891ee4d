// To keep the scroll place across an update the view measures an element before and after it,
// which lays out a long opened document (or the whole page) inside the task. The view leaves that
// to engines that anchor scrolling themselves, which it tells by the style's overflowAnchor
// property: where the engine has none, it is set for the update. For updates with no place to
// keep: a new document, or a view just put in the page.
export function withoutScrollKeeping(dom: HTMLElement, update: () => void) {
  const style = dom.style as unknown as { overflowAnchor?: string };
  if (style.overflowAnchor !== undefined) return update();
  style.overflowAnchor = "auto";
  try {
    update();
  } finally {
    delete style.overflowAnchor;
  }
}
