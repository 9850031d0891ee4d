// Readers of the parameters that automation clients send with an action.

export type ApiParams = Record<string, unknown>;

// Anything but a JSON object carries no named parameters.
export const paramsObject = (params: unknown): ApiParams =>
  typeof params === "object" && params !== null && !Array.isArray(params) ? (params as ApiParams) : {};

export function requireStringParam(params: ApiParams, key: string): string {
  const value = params[key];
  if (typeof value !== "string") throw new Error(`Missing or invalid string param: ${key}`);
  return value;
}

// A text when given, otherwise nothing.
export const optionalTextParam = (params: ApiParams, key: string): string | undefined =>
  params[key] === undefined || params[key] === null ? undefined : String(params[key]);

export function numberParam(params: ApiParams, key: string): number {
  const value = Number(params[key]);
  return Number.isFinite(value) ? value : 0;
}

export const flagParam = (params: ApiParams, key: string): boolean => Boolean(params[key]);
