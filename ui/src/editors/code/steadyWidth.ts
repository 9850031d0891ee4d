import { ViewPlugin, type EditorView, type ViewUpdate } from "@codemirror/view";

// The width of the text column is set here from how far its lines reach (editors.css takes it).
// Left to the engine, the column is a flexible box's item as wide as its widest line: every key
// had the engine measure the lines again and lay out and paint the whole column, twice the cost of
// the key itself. While typing widens the lines the column grows with room to spare, so that its
// width changes once in many keys; once typing pauses it fits its lines again.
const ROOM_CHARS = 40;
const FIT_AFTER_MS = 1000;
const CODE_WIDTH = "--code-width";

// How far the column's lines reach when it is too narrow for them; 0 when they fit.
const overflow = (content: HTMLElement) => (content.scrollWidth > content.clientWidth ? content.scrollWidth : 0);

export const steadyWidth = ViewPlugin.fromClass(
  class {
    private width = -1;
    private timer: ReturnType<typeof setTimeout> | undefined;

    constructor(private readonly view: EditorView) {
      this.set(0);
      this.grow(0);
    }

    update(update: ViewUpdate) {
      if (update.docChanged) {
        this.grow(ROOM_CHARS * this.view.defaultCharacterWidth);
        clearTimeout(this.timer);
        this.timer = setTimeout(() => this.fit(), FIT_AFTER_MS);
      } else if (update.viewportChanged || update.geometryChanged) this.grow(0);
    }

    destroy() {
      clearTimeout(this.timer);
    }

    private set(width: number) {
      if (width === this.width) return;
      this.width = width;
      this.view.scrollDOM.style.setProperty(CODE_WIDTH, `${width}px`);
    }

    // Read with the view's other measures, after the frame that shows the change.
    private grow(room: number) {
      this.view.requestMeasure({
        key: this,
        read: (view) => overflow(view.contentDOM),
        write: (reach) => {
          if (reach > 0) this.set(Math.ceil(reach + room));
        },
      });
    }

    // The column no wider than its lines: narrowed to the view, then as wide as they reach (the
    // engine lays it out once for that, at a pause). Not while the view is hidden.
    private fit() {
      const content = this.view.contentDOM;
      if (!content.clientWidth) return;
      this.set(0);
      const reach = overflow(content);
      this.set(reach > 0 ? reach + 1 : 0);
    }
  },
);
