import { useEffect } from "react";
import { invoke, listen, type Unlisten } from "../platform";
import { messageOf } from "../workspace";
import { runApiAction } from "./runApiAction";

// Payload of the host's "api-request" event.
interface ApiRequestEvent {
  request_id: string;
  action: string;
  params?: unknown;
}

const respond = (requestId: string, result: unknown) => invoke("api_respond", { requestId, result });

// Runs one forwarded request and answers it; a failed action, or an answer the host refused,
// is answered with the failure's message.
async function answer({ request_id: requestId, action, params }: ApiRequestEvent): Promise<void> {
  try {
    await respond(requestId, (await runApiAction(action, params ?? {})) ?? { ok: true });
  } catch (error) {
    await respond(requestId, { error: messageOf(error) }).catch(() => undefined);
  }
}

// Starts answering the automation API's requests; yields the unsubscribe operation.
export function startApiBridge(): Unlisten {
  return listen<ApiRequestEvent>("api-request", (event) => void answer(event));
}

// The page's end of the automation road, for the shell's whole life; it has no view of its own.
export function useApiBridge(): void {
  useEffect(startApiBridge, []);
}
