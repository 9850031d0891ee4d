// Steps of the editor benchmarks in the real program.

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil((p / 100) * values.length) - 1)];

// Runs a script in the page with a `done` callback as its last argument and waits for what it
// passes, however long that takes: the driver's script time limit would cut off a slow step.
export async function inPage(app, script, args = []) {
  await app.exec(
    `window.__benchResult = undefined;
     const done = (value) => (window.__benchResult = { value });
     (function () { ${script} }).apply(null, [...arguments, done]);`,
    args,
  );
  const result = await app.waitFor(() => app.exec("return window.__benchResult"), 60 * 60000, "the page's result");
  return result.value;
}

// Click on the row to the first frame that shows the file's last paragraph.
export const openFileTimed = (app, name, marker) =>
  inPage(
    app,
    `const [name, marker, done] = arguments;
     const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(name));
     const start = performance.now();
     row.click();
     const check = () => {
       const last = document.querySelector(".rich-editor-content")?.lastElementChild;
       if (last && last.textContent.includes(marker)) requestAnimationFrame(() => done(performance.now() - start));
       else if (performance.now() - start > 20000) done(-1);
       else requestAnimationFrame(check);
     };
     requestAnimationFrame(check);`,
    [name, marker],
  );

// Two measures of the time from a key to the painted frame that shows it.
// "next": the key at any moment, then the next frame's callback, then a task that runs once that
// frame is rendered. It includes the wait for the frame clock (up to 16.7 ms at 60 Hz), so even
// a 1-page document shows that wait.
// "start": the key at the start of a frame, inside its requestAnimationFrame callback, then a
// task queued in that same callback: tasks wait for the frame's rendering update (style, layout,
// paint), so it holds all the editor's work for the key, whatever the key schedules before the
// frame (microtasks, the view update, the page-layout pass) and the rendering of that frame, with
// no wait for the clock. Work the key defers to a later task or frame callback is not in it: the
// caret guard's check in the next frame, a redraw of the pages when their count changes, the
// write-out when typing pauses.
// With `toggle` (a selector), that element is shown and taken out of the rendering in turns of
// four keys (shown, hidden, hidden, shown, ...), so both halves see the same machine load; each
// turn starts once a frame has rendered the change. Answers { shown, hidden } then.
export const typeKeys = (app, keys, mode, selector = ".rich-editor-content", toggle = null) =>
  inPage(
    app,
    `const [keys, mode, selector, toggle, done] = arguments;
     const root = document.querySelector(selector);
     const children = [...root.children];
     const half = Math.floor(children.length / 2);
     // A paragraph in the document; in a code file, a line drawn (not a stand-in for lines off screen).
     const middle = children.slice(half).find((child) => child.tagName === "P") ?? children.slice(0, half + 1).reverse().find((child) => child.firstChild);
     (root.isContentEditable ? root : middle).focus();
     document.getSelection().collapse(middle.firstChild, 0);
     const samples = [];
     const hidden = [];
     let into = samples;
     const finish = () => {
       if (!toggle) return done(samples);
       document.querySelector(toggle).style.display = "";
       done({ shown: samples, hidden });
     };
     const next = () => (samples.length + hidden.length < keys ? setTimeout(turn, 20) : finish());
     const turn = () => {
       const count = samples.length + hidden.length;
       if (!toggle || count % 4 !== 0) return once();
       const index = count / 4;
       const hide = (index + Math.floor(index / 2)) % 2 === 1;
       into = hide ? hidden : samples;
       document.querySelector(toggle).style.display = hide ? "none" : "";
       requestAnimationFrame(() => setTimeout(once, 0));
     };
     const once = () => {
       if (mode === "next") {
         const start = performance.now();
         document.execCommand("insertText", false, "x");
         requestAnimationFrame(() => setTimeout(() => {
           into.push(performance.now() - start);
           next();
         }, 0));
       } else {
         requestAnimationFrame(() => {
           const start = performance.now();
           document.execCommand("insertText", false, "x");
           setTimeout(() => {
             into.push(performance.now() - start);
             next();
           }, 0);
         });
       }
     };
     turn();`,
    [keys, mode, selector, toggle],
  );

