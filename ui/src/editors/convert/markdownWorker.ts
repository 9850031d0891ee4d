import { markdownHtmlPieces, type WorkerReply } from "./markdownHtml";

// Converts one long Markdown text to HTML off the page's thread, posting each piece as it is
// ready, and ends itself: a conversion started for an editor that never came is not kept.
const scope = self as unknown as { onmessage: ((event: MessageEvent<{ markdown: string; sliceMs: number }>) => void) | null; postMessage(reply: WorkerReply): void; close(): void };

scope.onmessage = ({ data: { markdown, sliceMs } }) => {
  try {
    for (const html of markdownHtmlPieces(markdown, sliceMs)) scope.postMessage({ html });
    scope.postMessage({ done: true });
  } catch (error) {
    scope.postMessage({ error: String(error) });
  }
  scope.close();
};
