import { memo, useMemo, type CSSProperties, type ReactNode, type Ref } from "react";
import { bandRects, fillPageFields, maskBands, rectsPath, stageHeight, textBands, type PageGeometry } from "./geometry";
import { sheetShadow } from "./sheetShadow";

export type Align = "left" | "center" | "right" | "justify";

export interface RunningText {
  header: string;
  footer: string;
  headerAlign: Align;
  footerAlign: Align;
  fontFamily: string | null;
}

export interface DocumentStageProps {
  geometry: PageGeometry;
  pages: number;
  scale: number;
  running: RunningText;
  textStyle: CSSProperties;
  stageRef?: Ref<HTMLDivElement>;
  children: ReactNode;
}

// A press on a margin or gap never moves the caret.
const swallow = (event: React.MouseEvent) => event.preventDefault();

interface PageDecorProps {
  geometry: PageGeometry;
  pages: number;
  running: RunningText;
}

// Sheets, masks and running texts of every page; drawn again only when one of them changes, not
// at every keystroke. The masks are two layers cut to the shape of the margins and of the gaps,
// which also limits where they take mouse presses.
const PageDecor = memo(
  function PageDecor({ geometry: g, pages, running }: PageDecorProps) {
    const total = stageHeight(g, pages);
    const sides = { left: g.marginLeft, right: g.marginRight };
    const runningStyle = (top: number, align: Align): CSSProperties => ({
      position: "absolute",
      top,
      ...sides,
      zIndex: 25,
      fontSize: 10,
      lineHeight: 1.2,
      fontFamily: running.fontFamily ?? undefined,
      color: "var(--tv-text-muted, #999)",
      textAlign: align,
      userSelect: "none",
      pointerEvents: "none",
    });
    const bands = maskBands(g, pages);
    const maskLayer = (kind: "margin" | "gap", background: string) => {
      const rects = bandRects(g, bands.filter((band) => band.kind === kind));
      if (rects.length === 0) return null;
      return (
        <div
          className={`tl-doc-mask tl-doc-mask--${kind}`}
          onMouseDown={swallow}
          style={{ position: "absolute", top: 0, left: 0, width: g.width, height: total, zIndex: 20, background, clipPath: rectsPath(rects) }}
        />
      );
    };
    const perPage = Array.from({ length: pages }, (_, k) => k);
    return (
      <>
        {perPage.map((k) => (
          <div
            key={`sheet-${k}`}
            className="tl-doc-sheet"
            style={{
              position: "absolute",
              top: k * g.pitch,
              left: 0,
              right: 0,
              height: g.height,
              background: "var(--tv-page-bg)",
              ...sheetShadow(),
              borderRadius: 2,
              pointerEvents: "none",
            }}
          />
        ))}
        {maskLayer("margin", "var(--tv-page-bg)")}
        {maskLayer("gap", "var(--tv-bg-secondary)")}
        {running.header !== "" &&
          perPage.map((k) => (
            <div key={`header-${k}`} style={runningStyle(k * g.pitch + 0.3 * g.marginTop, running.headerAlign)}>
              {fillPageFields(running.header, k + 1, pages)}
            </div>
          ))}
        {running.footer !== "" &&
          perPage.map((k) => (
            <div key={`footer-${k}`} style={runningStyle(k * g.pitch + g.marginTop + g.contentHeight + 0.2 * g.marginBottom, running.footerAlign)}>
              {fillPageFields(running.footer, k + 1, pages)}
            </div>
          ))}
      </>
    );
  },
  (a, b) => a.pages === b.pages && JSON.stringify(a.geometry) === JSON.stringify(b.geometry) && JSON.stringify(a.running) === JSON.stringify(b.running),
);

// Pages drawn as sheets under the text, with masks over margins and gaps and the running texts on top.
// The text is clipped to the pages' text bands with a CSS shape: an SVG clip path referred to by
// id costs a repaint of the whole stage at every keystroke.
export function DocumentStage({ geometry: g, pages, scale, running, textStyle, stageRef, children }: DocumentStageProps) {
  const total = stageHeight(g, pages);
  const clipped = pages >= 1 && g.contentHeight > 0;
  const clip = useMemo(() => (clipped ? rectsPath(textBands(g, pages)) : undefined), [clipped, g, pages]);
  return (
    <div className="tl-doc-fit" style={{ width: g.width * scale, height: total * scale, margin: "24px auto" }}>
      <div
        ref={stageRef}
        className="tl-doc-stage"
        style={{
          width: g.width,
          minHeight: total,
          isolation: "isolate",
          transform: scale < 1 ? `scale(${scale})` : undefined,
          transformOrigin: "top left",
        }}
      >
        <PageDecor geometry={g} pages={pages} running={running} />
        <div
          className="tl-doc-text"
          style={{
            position: "absolute",
            top: 0,
            left: 0,
            width: g.width,
            minHeight: total,
            boxSizing: "border-box",
            padding: `${g.marginTop}px ${g.marginRight}px ${g.marginBottom}px ${g.marginLeft}px`,
            zIndex: 1,
            overflow: "hidden",
            clipPath: clip,
          }}
        >
          <div style={{ ...textStyle, minHeight: g.contentHeight }}>{children}</div>
        </div>
      </div>
    </div>
  );
}
