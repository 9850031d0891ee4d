import type { DOMOutputSpec, Node as PMNode } from "@tiptap/pm/model";
import { AudioRecordingView } from "./AudioRecordingView";
import { BookmarkBlockView } from "./BookmarkBlockView";
import { EmbedBlockView } from "./EmbedBlockView";
import { FRAME_ALLOW, FRAME_SANDBOX, frameableEmbed, videoEmbedUrl } from "./embedUrls";
import { FileAttachmentView } from "./FileAttachmentView";
import { durationText, fileTypeSymbol, formatFileSize, isDataUrl } from "./fileSize";
import { attrText, ownNode, type OwnAttribute } from "./ownNode";
import { secureImage, webAddress } from "./pageMeta";

import "./media.css";

type MediaAttributes = Record<string, unknown>;

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    mediaBlocks: {
      setVideo: (attributes?: MediaAttributes) => ReturnType;
      setAudio: (attributes?: MediaAttributes) => ReturnType;
      setEmbedBlock: (attributes?: MediaAttributes) => ReturnType;
      setBookmarkBlock: (attributes?: MediaAttributes) => ReturnType;
      setFileAttachmentBlock: (attributes?: MediaAttributes) => ReturnType;
      setAudioRecordingBlock: (attributes?: MediaAttributes) => ReturnType;
    };
  }
}

const nulls = (...names: string[]): Record<string, OwnAttribute> => Object.fromEntries(names.map((name) => [name, { default: null }]));

const has = (value: unknown) => value !== null && value !== undefined && value !== "";

const MUTED = "color:var(--tv-text-muted,#888);font-size:12px;";
const CARD = "border:1px solid var(--tv-border,#444);border-radius:8px;padding:8px 12px;margin:8px 0;";

// The commands insert a block at the selection; left-out attributes take their defaults.
const inserting = (name: string, command: string) => ({
  addCommands() {
    return {
      [command]:
        (attributes: MediaAttributes = {}) =>
        ({ commands }: { commands: { insertContent: (content: unknown) => boolean } }) =>
          commands.insertContent({ type: name, attrs: { ...attributes } }),
    };
  },
});

function videoChildren(node: PMNode): DOMOutputSpec[] {
  const src = attrText(node.attrs.src);
  const width = attrText(node.attrs.width) || "100%";
  const player = videoEmbedUrl(src);
  if (player) {
    return [
      [
        "iframe",
        {
          src: player,
          width,
          height: "400",
          frameborder: "0",
          allow: FRAME_ALLOW,
          allowfullscreen: "true",
          sandbox: FRAME_SANDBOX,
          title: attrText(node.attrs.title) || "Embedded video",
          style: "border:0;border-radius:8px;",
        },
      ],
    ];
  }
  const attributes: Record<string, string> = { controls: "true", width, style: "max-width:100%;border-radius:8px;" };
  if (src) attributes.src = src;
  if (has(node.attrs.title)) attributes.title = attrText(node.attrs.title);
  return [["video", attributes]];
}

export const Video = ownNode(
  {
    name: "video",
    dataType: "video",
    attributes: { src: { default: null }, title: { default: null }, width: { default: "100%" } },
    renderExtras: (node) => ({
      attributes: videoEmbedUrl(attrText(node.attrs.src)) ? { class: "media-embed-wrapper" } : undefined,
      children: videoChildren(node),
    }),
  },
  {
    draggable: true,
    parseHTML() {
      return [{ tag: 'div[data-type="video"]' }, { tag: 'iframe[data-type="video"]' }, { tag: "video[src]" }];
    },
    ...inserting("video", "setVideo"),
  },
);

export const Audio = ownNode(
  {
    name: "audio",
    dataType: "audio",
    attributes: nulls("src", "title"),
    renderExtras: (node) => {
      const children: DOMOutputSpec[] = [];
      if (has(node.attrs.title)) children.push(["div", { style: MUTED }, attrText(node.attrs.title)]);
      const player: Record<string, string> = { controls: "true", style: "width:100%;max-width:500px;" };
      if (has(node.attrs.src)) player.src = attrText(node.attrs.src);
      children.push(["audio", player]);
      return { attributes: { style: "margin:8px 0;" }, children };
    },
  },
  {
    draggable: true,
    parseHTML() {
      return [{ tag: 'div[data-type="audio"]' }, { tag: "audio[src]" }];
    },
    ...inserting("audio", "setAudio"),
  },
);

export const EmbedBlock = ownNode(
  {
    name: "embedBlock",
    dataType: "embed-block",
    // An address read from elsewhere that could not be framed is not kept.
    attributes: { url: { default: null, parseHTML: (element) => frameableEmbed(element.getAttribute("url")) }, ...nulls("originalUrl", "caption") },
    renderExtras: (node) => {
      const url = frameableEmbed(node.attrs.url);
      if (!url) return { children: [] };
      const caption = attrText(node.attrs.caption);
      const children: DOMOutputSpec[] = [
        [
          "iframe",
          {
            src: url,
            width: "100%",
            height: "400",
            allow: `${FRAME_ALLOW}; fullscreen`,
            sandbox: FRAME_SANDBOX,
            title: caption || "Embedded content",
            style: "border:0;border-radius:8px;",
          },
        ],
      ];
      if (caption) children.push(["p", { style: `${MUTED}text-align:center;` }, caption]);
      return { attributes: { style: "margin:8px 0;" }, children };
    },
    view: EmbedBlockView,
  },
  { draggable: true, ...inserting("embedBlock", "setEmbedBlock") },
);

export const BookmarkBlock = ownNode(
  {
    name: "bookmarkBlock",
    dataType: "bookmark-block",
    attributes: nulls("url", "title", "description", "favicon"),
    renderExtras: (node) => {
      const url = attrText(node.attrs.url);
      const favicon = secureImage(node.attrs.favicon);
      const children: DOMOutputSpec[] = [];
      if (favicon) children.push(["img", { src: favicon, alt: "", width: "20", height: "20" }]);
      const link = ["a", { href: webAddress(url) ?? "#", target: "_blank", rel: "noopener noreferrer" }, attrText(node.attrs.title) || url || "Bookmark"];
      children.push(["div", {}, link]);
      if (has(node.attrs.description)) children.push(["p", { style: MUTED }, attrText(node.attrs.description)]);
      return { attributes: { style: CARD }, children };
    },
    view: BookmarkBlockView,
  },
  { draggable: true, ...inserting("bookmarkBlock", "setBookmarkBlock") },
);

export const FileAttachmentBlock = ownNode(
  {
    name: "fileAttachmentBlock",
    dataType: "file-attachment",
    attributes: { ...nulls("name", "mimeType", "dataUrl", "path"), size: { default: null, typed: true } },
    renderExtras: (node) => {
      const about: DOMOutputSpec[] = [["strong", {}, attrText(node.attrs.name) || "Attachment"]];
      if (has(node.attrs.size)) about.push(["small", { style: "color:#888;" }, ` · ${formatFileSize(Number(node.attrs.size))}`]);
      return {
        attributes: { style: CARD },
        children: [["span", {}, fileTypeSymbol(attrText(node.attrs.mimeType))], ["div", {}, ...about]],
      };
    },
    view: FileAttachmentView,
  },
  { draggable: true, ...inserting("fileAttachmentBlock", "setFileAttachmentBlock") },
);

export const AudioRecordingBlock = ownNode(
  {
    name: "audioRecordingBlock",
    dataType: "audio-recording",
    attributes: { ...nulls("dataUrl", "title"), duration: { default: null, typed: true } },
    renderExtras: (node) => {
      const children: DOMOutputSpec[] = [];
      if (has(node.attrs.title)) children.push(["p", { style: "font-weight:bold;" }, attrText(node.attrs.title)]);
      // Only a recording kept in the document plays.
      if (isDataUrl(node.attrs.dataUrl)) children.push(["audio", { src: node.attrs.dataUrl, controls: "true" }]);
      else children.push(["p", { style: MUTED }, "No recording yet"]);
      if (has(node.attrs.duration)) children.push(["small", { style: "color:#888;" }, durationText(Number(node.attrs.duration))]);
      return { attributes: { style: CARD }, children };
    },
    view: AudioRecordingView,
  },
  { draggable: true, ...inserting("audioRecordingBlock", "setAudioRecordingBlock") },
);

// The blocks that bring outside material in, in the editor's order.
export const mediaBlocks = [Video, Audio, EmbedBlock, BookmarkBlock, FileAttachmentBlock, AudioRecordingBlock];
