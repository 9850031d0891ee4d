import { markdownHtmlPieces, type WorkerReply, type WorkerRequest } from "./markdownHtml";

// Converts long Markdown texts to HTML off the page's thread, one after another, posting each
// piece as it is ready.
const scope = self as unknown as { onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null; postMessage(reply: WorkerReply & { id: number }): void };

scope.onmessage = ({ data: { id, markdown, sliceMs } }) => {
  try {
    for (const html of markdownHtmlPieces(markdown, sliceMs)) scope.postMessage({ id, html });
    scope.postMessage({ id, done: true });
  } catch (error) {
    scope.postMessage({ id, error: String(error) });
  }
};
