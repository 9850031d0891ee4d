// Parses every case of the JSON file named by the argument with the WHATWG URL parser of
// the runtime and prints the results as JSON, one entry per case.
import { readFileSync } from 'node:fs';

const cases = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const results = cases.map(({ input, base }) => {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    return { ok: true, href: url.href, hostname: url.hostname, port: url.port, username: url.username, password: url.password };
  } catch {
    return { ok: false };
  }
});
process.stdout.write(JSON.stringify(results));
