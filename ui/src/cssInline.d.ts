// A style sheet imported as its text, for a shadow root to hold.
declare module "*.css?inline" {
  const css: string;
  export default css;
}
