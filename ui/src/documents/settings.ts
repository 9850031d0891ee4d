import { isPlainObject } from "../support/json";

// Application settings with their defaults. A stored record is laid over the defaults key by key,
// so unknown stored keys travel along and are written back unchanged.

export interface TypographySettings {
  noteFontFamily: string;
  noteFontSize: number;
  lineHeight: number;
  paragraphSpacing: number;
  firstLineIndent: number;
  pageWidth: number;
  pagePaddingX: number;
  pagePaddingY: number;
}

export const TYPOGRAPHY_KEYS: (keyof TypographySettings)[] = [
  "noteFontFamily",
  "noteFontSize",
  "lineHeight",
  "paragraphSpacing",
  "firstLineIndent",
  "pageWidth",
  "pagePaddingX",
  "pagePaddingY",
];

export interface DocumentTemplate extends TypographySettings {
  id: string;
  name: string;
  builtIn: boolean;
}

export interface AppSettings extends TypographySettings {
  theme: string;
  highContrast: boolean;
  locale: string;
  spellCheckLanguage: string;
  grammarCheckLanguage: string;
  installedDictionaries: string[];
  fontFamily: string;
  fontSize: number;
  defaultPageSize: string;
  defaultMarginTop: number;
  defaultMarginBottom: number;
  defaultMarginLeft: number;
  defaultMarginRight: number;
  wordWrap: boolean;
  tabSize: number;
  lineNumbers: boolean;
  autoSave: boolean;
  autoSaveIntervalSec: number;
  accentColor: string;
  sessionRestore: string;
  customFonts: string[];
  importedFonts: { name: string }[];
  templates: DocumentTemplate[];
  newTabButtonOrder: string[];
  darkPageBg: string;
  darkDocText: string;
  lightPageBg: string;
  lightDocText: string;
  typewriterMode: boolean;
  focusDimming: string;
  authorshipTracking: boolean;
  vimEnabled: boolean;
  codeFolding: boolean;
  indentGuides: boolean;
  externalEditor: string;
  [extra: string]: unknown;
}

export const defaultSettings = (): AppSettings => ({
  theme: "dark",
  highContrast: false,
  locale: "en-US",
  spellCheckLanguage: "en-US",
  grammarCheckLanguage: "en-US",
  installedDictionaries: ["en-US"],
  fontFamily: "Cascadia Code, JetBrains Mono, Fira Code, Consolas, monospace",
  fontSize: 14,
  noteFontFamily: "Source Serif 4, Georgia, serif",
  noteFontSize: 17,
  lineHeight: 1.7,
  paragraphSpacing: 10,
  pageWidth: 760,
  pagePaddingX: 64,
  pagePaddingY: 56,
  firstLineIndent: 0,
  defaultPageSize: "letter",
  defaultMarginTop: 1,
  defaultMarginBottom: 1,
  defaultMarginLeft: 1,
  defaultMarginRight: 1,
  wordWrap: true,
  tabSize: 2,
  lineNumbers: true,
  autoSave: false,
  autoSaveIntervalSec: 30,
  accentColor: "indigo",
  sessionRestore: "lastSession",
  customFonts: [],
  importedFonts: [],
  templates: [],
  newTabButtonOrder: ["doc", "note", "code", "database"],
  darkPageBg: "#ffffff",
  darkDocText: "#1a1a2e",
  lightPageBg: "#ffffff",
  lightDocText: "#1a1a2e",
  typewriterMode: false,
  focusDimming: "off",
  authorshipTracking: false,
  vimEnabled: false,
  codeFolding: true,
  indentGuides: true,
  externalEditor: "code",
});

export function settingsOver(stored: unknown): AppSettings {
  return { ...defaultSettings(), ...(isPlainObject(stored) ? stored : {}) };
}

export const SUPPORTED_LOCALES = ["en-US", "en-GB", "es-ES", "fr-FR", "de-DE", "ar-SA", "he-IL"];

export function supportedLocale(language: string): string {
  const exact = SUPPORTED_LOCALES.find((code) => code.toLowerCase() === language.toLowerCase());
  if (exact) return exact;
  const primary = language.split("-")[0].toLowerCase();
  return SUPPORTED_LOCALES.find((code) => code.split("-")[0].toLowerCase() === primary) ?? "en-US";
}

// Empty language settings take the browser's language or their neighbours.
export function normalizeLanguages(settings: AppSettings, browserLanguage: string): AppSettings {
  const locale = settings.locale === "" ? supportedLocale(browserLanguage) : settings.locale;
  const fallback = locale === "" ? "en-US" : locale;
  return {
    ...settings,
    locale,
    spellCheckLanguage: settings.spellCheckLanguage === "" ? fallback : settings.spellCheckLanguage,
    grammarCheckLanguage: settings.grammarCheckLanguage === "" ? fallback : settings.grammarCheckLanguage,
    installedDictionaries:
      Array.isArray(settings.installedDictionaries) && settings.installedDictionaries.length === 0
        ? ["en-US"]
        : settings.installedDictionaries,
  };
}
