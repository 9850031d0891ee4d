export { startApiBridge, useApiBridge } from "./ApiBridge";
export { runApiAction, type ApiResult } from "./runApiAction";
export { requireStringParam } from "./params";
