import type { CSSProperties, ReactNode, Ref } from "react";
import { clipPathId, fillPageFields, maskBands, stageHeight, type PageGeometry } from "./geometry";

export type Align = "left" | "center" | "right" | "justify";

export interface RunningText {
  header: string;
  footer: string;
  headerAlign: Align;
  footerAlign: Align;
  fontFamily: string;
}

export interface DocumentStageProps {
  tabId: string;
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

// Pages drawn as sheets under the text, with masks over margins and gaps and the running texts on top.
export function DocumentStage({ tabId, geometry: g, pages, scale, running, textStyle, stageRef, children }: DocumentStageProps) {
  const total = stageHeight(g, pages);
  const clipId = clipPathId(tabId);
  const clipped = pages >= 1 && g.contentHeight > 0;
  const sides = { left: g.marginLeft, right: g.marginRight };
  const runningStyle = (top: number, align: Align): CSSProperties => ({
    position: "absolute",
    top,
    ...sides,
    zIndex: 25,
    fontSize: 10,
    lineHeight: 1.2,
    fontFamily: running.fontFamily,
    color: "var(--tv-text-muted, #999)",
    textAlign: align,
    userSelect: "none",
    pointerEvents: "none",
  });
  const perPage = Array.from({ length: pages }, (_, k) => k);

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
              boxShadow: "0 0 12px rgba(0,0,0,0.3)",
              borderRadius: 2,
              pointerEvents: "none",
            }}
          />
        ))}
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
            clipPath: clipped ? `url(#${clipId})` : undefined,
          }}
        >
          <div style={{ ...textStyle, minHeight: g.contentHeight }}>{children}</div>
        </div>
        {maskBands(g, pages).map((band, index) => (
          <div
            key={`mask-${index}`}
            className="tl-doc-mask"
            onMouseDown={swallow}
            style={{
              position: "absolute",
              top: band.top,
              left: 0,
              right: 0,
              height: band.height,
              zIndex: 20,
              background: band.kind === "gap" ? "var(--tv-bg-secondary)" : "var(--tv-page-bg)",
            }}
          />
        ))}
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
        {clipped && (
          <svg width="0" height="0" style={{ position: "absolute" }} aria-hidden="true">
            <defs>
              <clipPath id={clipId} clipPathUnits="userSpaceOnUse">
                {perPage.map((k) => (
                  <rect
                    key={k}
                    x={g.marginLeft}
                    y={k * g.pitch + g.marginTop}
                    width={g.width - g.marginLeft - g.marginRight}
                    height={g.contentHeight}
                  />
                ))}
              </clipPath>
            </defs>
          </svg>
        )}
      </div>
    </div>
  );
}
