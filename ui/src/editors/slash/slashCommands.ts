import type { Editor } from "@tiptap/core";
import type { IconName } from "../../theme/icons";
import { MERGE_FIELD_PROMPT, MERGE_FIELD_SUGGESTION, mergeFieldName } from "../blocks/mergeField";
import { insertImage } from "../rich/images";

export interface SlashCommand {
  id: string;
  label: string;
  description: string;
  icon: IconName;
  // A command's answer, or a promise for an action that finishes later (an upload).
  action(editor: Editor): boolean | void | Promise<void>;
}

// Prompts block the page; a cancelled one gives null, like an empty answer.
const ask = (text: string, answer?: string): string | null => window.prompt(text, answer) || null;

const run = (editor: Editor) => editor.chain().focus();

// Author, year, title and source, asked one after the other; no author inserts nothing.
function cite(editor: Editor) {
  const author = ask("Author (e.g. Smith et al.):");
  if (!author) return;
  const year = ask("Year:") ?? String(new Date().getFullYear());
  const title = ask("Title:") ?? "";
  const source = ask("Source (journal, publisher):") ?? "";
  const citeKey = `${author.split(/\s/)[0].toLowerCase()}_${year}`;
  run(editor).insertCitation({ citeKey, author, year, title, source }).run();
}

// The chosen file goes in at the caret of the moment its reading ends, while the editor still exists.
function uploadImage(editor: Editor): Promise<void> {
  const view = editor.view;
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = "image/*";
    input.addEventListener("cancel", () => resolve());
    input.addEventListener("change", () => {
      const file = input.files?.[0];
      if (!file) return resolve();
      void insertImage(view, file, () => ({ from: view.state.selection.from, to: view.state.selection.to })).then(resolve);
    });
    input.click();
  });
}

function audio(editor: Editor) {
  const src = ask("Audio URL:");
  if (!src) return;
  const title = ask("Audio title (optional):");
  run(editor).setAudio({ src, title }).run();
}

const entry = (id: string, label: string, description: string, icon: IconName, action: SlashCommand["action"]): SlashCommand => ({
  id,
  label,
  description,
  icon,
  action,
});

export const SLASH_COMMANDS: readonly SlashCommand[] = [
  entry("h1", "Heading 1", "Large section heading", "heading-1", (e) => run(e).toggleHeading({ level: 1 }).run()),
  entry("h2", "Heading 2", "Medium section heading", "heading-2", (e) => run(e).toggleHeading({ level: 2 }).run()),
  entry("h3", "Heading 3", "Small section heading", "heading-3", (e) => run(e).toggleHeading({ level: 3 }).run()),
  entry("bullet", "Bullet List", "Unordered list", "list", (e) => run(e).toggleBulletList().run()),
  entry("numbered", "Numbered List", "Ordered list", "list-ordered", (e) => run(e).toggleOrderedList().run()),
  entry("quote", "Quote", "Block quotation", "quote", (e) => run(e).toggleBlockquote().run()),
  entry("code", "Code Block", "Syntax-highlighted code", "code-2", (e) => run(e).toggleCodeBlock().run()),
  entry("divider", "Divider", "Horizontal rule", "minus", (e) => run(e).setHorizontalRule().run()),
  entry("equation", "Equation", "LaTeX math equation", "calculator", (e) => run(e).insertEquation().run()),
  entry("cols2", "2 Columns", "Two-column layout", "columns-2", (e) => run(e).insertColumns(2).run()),
  entry("cols3", "3 Columns", "Three-column layout", "columns-3", (e) => run(e).insertColumns(3).run()),
  entry("callout-info", "Info Callout", "Blue info box", "info", (e) => run(e).insertCallout("info").run()),
  entry("callout-warning", "Warning Callout", "Yellow warning box", "alert-triangle", (e) => run(e).insertCallout("warning").run()),
  entry("callout-success", "Success Callout", "Green success box", "check-circle", (e) => run(e).insertCallout("success").run()),
  entry("callout-error", "Error Callout", "Red error box", "alert-circle", (e) => run(e).insertCallout("error").run()),
  entry("toggle", "Toggle Block", "Collapsible content section", "chevron-right", (e) => run(e).insertToggle().run()),
  entry("table", "Table", "Insert a table with rows and columns", "table-2", (e) =>
    run(e).insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run(),
  ),
  entry("image", "Image (URL)", "Embed an image from URL", "image", (e) => {
    const src = ask("Image URL:");
    if (src) run(e).setImage({ src }).run();
  }),
  entry("image-upload", "Image (Upload)", "Insert image from local file", "upload", uploadImage),
  entry("checklist", "Checklist", "Interactive checkbox list", "list-checks", (e) => run(e).toggleTaskList().run()),
  entry("video", "Video", "Embed a video (URL, YouTube, Vimeo)", "video", (e) => {
    const src = ask("Video URL (YouTube, Vimeo, or direct link):");
    if (src) run(e).setVideo({ src }).run();
  }),
  entry("audio", "Audio", "Embed an audio player", "music", audio),
  entry("embed", "Embed", "Embed YouTube, Figma, CodePen, or Maps", "globe", (e) => run(e).setEmbedBlock({ url: null }).run()),
  entry("bookmark", "Bookmark", "Link card with title and preview", "bookmark", (e) => run(e).setBookmarkBlock({ url: null }).run()),
  entry("file-attachment", "File Attachment", "Attach a file to this document", "paperclip", (e) =>
    run(e).setFileAttachmentBlock({ name: null, size: null, mimeType: null }).run(),
  ),
  entry("audio-record", "Audio Recording", "Record audio with waveform", "mic", (e) => run(e).setAudioRecordingBlock().run()),
  entry("toc", "Table of Contents", "Auto-generated heading list", "book-open", (e) => run(e).insertTableOfContents().run()),
  entry("citation", "Citation", "Insert a reference citation", "graduation-cap", cite),
  entry("bibliography", "Bibliography", "Auto-generated reference list", "library", (e) => run(e).insertBibliography().run()),
  entry("text", "Plain Text", "Regular paragraph", "type", (e) => run(e).setParagraph().run()),
  entry("fmt-bold", "Bold", "Make text bold (Ctrl+B)", "bold", (e) => run(e).toggleBold().run()),
  entry("fmt-italic", "Italic", "Make text italic (Ctrl+I)", "italic", (e) => run(e).toggleItalic().run()),
  entry("fmt-underline", "Underline", "Underline text (Ctrl+U)", "underline", (e) => run(e).toggleUnderline().run()),
  entry("fmt-strikethrough", "Strikethrough", "Strike through text", "strikethrough", (e) => run(e).toggleStrike().run()),
  entry("fmt-left", "Align Left", "Align text left", "align-left", (e) => run(e).setTextAlign("left").run()),
  entry("fmt-center", "Align Center", "Center text", "align-center", (e) => run(e).setTextAlign("center").run()),
  entry("fmt-right", "Align Right", "Align text right", "align-right", (e) => run(e).setTextAlign("right").run()),
  entry("footnote", "Footnote", "Insert footnote with reference", "book-open", (e) => run(e).insertFootnote().run()),
  entry("slash-toc", "/toc", "Insert table of contents", "book-open", (e) => run(e).insertTableOfContents().run()),
  entry("slash-cite", "/cite", "Insert citation", "graduation-cap", cite),
  entry("slash-bibliography", "/bibliography", "Insert bibliography block", "library", (e) => run(e).insertBibliography().run()),
  entry("slash-merge", "/merge", "Insert merge field", "type", (e) =>
    run(e).insertMergeField(mergeFieldName(ask(MERGE_FIELD_PROMPT, MERGE_FIELD_SUGGESTION))).run(),
  ),
];
