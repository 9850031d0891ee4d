// A client of the program's automation API: its server found running or started, and requests
// sent with its token.
import assert from "node:assert/strict";
import { createServer } from "node:net";

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Answers { base, api }; `api(method, path, body)` answers { status, body }. The switch starts the
// server on its default port; when it is off, or another program holds that port, the command
// starts it on a free one.
export async function connectApi(app) {
  let { value: status } = await app.invoke("api_status", {});
  if (!status.running) {
    const started = await app.invoke("api_start", { port: await freePort() });
    assert.equal(started.error, undefined, `api_start: ${started.error}`);
    ({ value: status } = await app.invoke("api_status", {}));
  }
  const base = `http://127.0.0.1:${status.port}`;
  const { value: token } = await app.invoke("get_api_token", {});
  assert.match(token, /^[0-9a-f]{64}$/);
  const api = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { "X-Api-Token": token, ...(body === undefined ? {} : { "content-type": "application/json" }) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: response.status, body: await response.json() };
  };
  return { base, api };
}
