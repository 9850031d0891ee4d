import type { CSSProperties } from "react";
import type { AppSettings, DocumentTab } from "../../documents";
import { pageGeometry, type PageGeometry } from "../../layout/geometry";
import type { Align, RunningText } from "../../layout/DocumentStage";
import { cssFontStack } from "../../theme/cssValues";

// What the rich editor shows for its tab: the mirror tab's values, else the settings' defaults.
export interface Look {
  docLayout: boolean;
  // The body font as CSS reads it; null when the stack is not one.
  fontFamily: string | null;
  fontSize: number;
  pageWidth: number;
  pagePaddingX: number;
  pagePaddingY: number;
  textDirection: string;
  geometry: PageGeometry;
  running: RunningText;
  textStyle: CSSProperties;
}

const alignOf = (value: unknown): Align => (value === "left" || value === "right" || value === "justify" ? value : "center");

export function resolveLook(mirror: DocumentTab | null, settings: AppSettings, fallbackLayout: "note" | "doc"): Look {
  const pick = <K extends keyof AppSettings & keyof DocumentTab>(key: K) => (mirror?.[key] ?? settings[key]) as AppSettings[K];
  const fontFamily = cssFontStack(pick("noteFontFamily"));
  return {
    docLayout: (mirror?.docMode ?? fallbackLayout) === "doc",
    fontFamily,
    fontSize: pick("noteFontSize"),
    pageWidth: pick("pageWidth"),
    pagePaddingX: pick("pagePaddingX"),
    pagePaddingY: pick("pagePaddingY"),
    textDirection: mirror?.textDirection ?? "ltr",
    geometry: pageGeometry({
      pageSize: mirror?.pageSize ?? settings.defaultPageSize,
      marginTop: mirror?.marginTop ?? settings.defaultMarginTop,
      marginBottom: mirror?.marginBottom ?? settings.defaultMarginBottom,
      marginLeft: mirror?.marginLeft ?? settings.defaultMarginLeft,
      marginRight: mirror?.marginRight ?? settings.defaultMarginRight,
    }),
    running: {
      header: mirror?.headerText ?? "",
      footer: mirror?.footerText ?? "",
      headerAlign: alignOf(mirror?.headerAlign),
      footerAlign: alignOf(mirror?.footerAlign),
      fontFamily,
    },
    textStyle: {
      "--doc-lh": String(pick("lineHeight")),
      "--doc-ps": `${pick("paragraphSpacing")}px`,
      "--doc-indent": `${pick("firstLineIndent")}px`,
    } as CSSProperties,
  };
}
