// The status bar, word goals, line endings, spell checking and autocorrect in the real program.
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { tempDir } from "./harness.mjs";
import { clickButton, closeAndRemove, folderWith, openFile, startIn, typeAt } from "./workspacePage.mjs";

let app;
let ws;

const words = (count) => Array.from({ length: count }, (_, i) => `word${i}`).join(" ");
const bar = () => app.exec(`return document.querySelector("footer.tl-status-bar")?.textContent ?? ""`);
const waitForBar = (check, what) => app.waitFor(async () => check(await bar()), 15000, what);


// Puts the caret at the end of the rich editor's text, so real keys type there.
const caretAtEnd = () => typeAt(app, ".rich-editor-content", "end", "");

const clickSelector = (selector) => app.exec(`document.querySelector(arguments[0]).click();`, [selector]);

before(async () => {
  ws = folderWith("tv-writing-", {
    "almost.md": `${words(29)}\n`,
    "goal.md": `${words(250)}\n`,
    "crlf.py": "a = 1\r\nb = 2\r\n",
    // Enough words for checking them again to take a while.
    "spell.md": `Start. ${Array.from({ length: 40 }, () => "some plain words to check").join(" ")}\n`,
    "typo.md": "Typed:\n",
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("the readability item shows from 30 words", async () => {
  await openFile(app, "almost.md", ".rich-editor-content");
  await waitForBar((text) => text.includes("29 words") && text.includes("Saved"), "29 words");
  assert.ok(!(await bar()).includes("min read"));
  assert.match(await bar(), /Tindravel Note/);
  await typeAt(app, ".rich-editor-content", "end", " more");
  await waitForBar((text) => text.includes("30 words") && text.includes("Modified"), "30 words");
  const item = await app.exec(
    `const item = [...document.querySelectorAll("footer.tl-status-bar span")].find((s) => s.textContent.endsWith("min read"));
     return item ? { text: item.textContent, title: item.title } : null;`,
  );
  assert.ok(item, "the readability item");
  assert.match(item.text, /^(Elementary|Grade \d+|College|Graduate) · 1 min read$/);
  assert.match(item.title, /^Flesch-Kincaid: [\d.]+ \| Fog: [\d.]+ \| Ease: [\d.]+$/);
});

test("a goal of 500 against 250 words, then a goal reached", async () => {
  await openFile(app, "goal.md", ".rich-editor-content");
  await waitForBar((text) => text.includes("250 words"), "250 words");
  const trigger = () =>
    app.exec(`const t = document.getElementById("writing-goal-trigger"); return { text: t.textContent, label: t.getAttribute("aria-label"), title: t.title };`);
  assert.deepEqual(await trigger(), { text: "Goal", label: "Set a writing goal", title: "Set a writing goal" });

  const setGoal = async (keys) => {
    await clickSelector("#writing-goal-trigger");
    await app.waitFor(() => app.exec(`return document.activeElement?.id === "writing-goal-input"`), 10000, "the goal field");
    await app.pressKeys([...keys, "\uE007"]);
    await app.waitFor(() => app.exec(`return document.getElementById("writing-goal-popover") === null`), 10000, "the card to close");
  };
  await setGoal(["5", "0", "0"]);
  assert.equal(await app.exec(`return document.getElementById("writing-goal-status").textContent`), "250/500");
  assert.equal(await app.exec(`return document.querySelector(".tl-goal-fill").style.width`), "50%");
  assert.deepEqual(await trigger(), { text: "250/500", label: "Writing goal: 250 of 500 words", title: "Writing goal" });
  await clickSelector("#writing-goal-trigger");
  await app.waitFor(() => app.exec(`return document.getElementById("writing-goal-popover") !== null`), 10000, "the card");
  assert.equal(await app.exec(`return document.querySelector(".tl-goal-card-sub").textContent`), "250 words to go.");
  assert.equal(await app.exec(`return document.getElementById("writing-goal-input").value`), "500");
  await app.pressKeys(["\uE00C"]);
  await app.waitFor(() => app.exec(`return document.getElementById("writing-goal-popover") === null`), 10000, "Escape to close the card");
  assert.equal(await app.exec(`return document.activeElement?.id`), "writing-goal-trigger");

  await setGoal(["2", "0", "0", ".", "9"]);
  assert.deepEqual(await trigger(), { text: "250/200", label: "Writing goal: 250 of 200 words (reached)", title: "Writing goal" });
  assert.equal(await app.exec(`return document.querySelector(".tl-goal-fill").classList.contains("is-complete")`), true);
  assert.equal(await app.exec(`return document.querySelector("#writing-goal-trigger .tl-icon-check") !== null`), true);

  await setGoal(["0"]);
  assert.equal((await trigger()).text, "Goal");
});

test("converting CRLF to LF shows LF and Modified, and the file is saved with LF", async () => {
  await openFile(app, "crlf.py", ".workspace-editor");
  const lineButton = `footer.tl-status-bar button[aria-label^="Line endings"]`;
  await app.waitFor(() => app.exec(`return document.querySelector(arguments[0])?.textContent === "CRLF"`, [lineButton]), 15000, "CRLF");
  assert.match(await bar(), /Saved/);
  await clickSelector(lineButton);
  await app.exec(
    `[...document.querySelectorAll(".tl-status-menu .editor-menu-item")].find((b) => b.textContent === "Convert to LF").click();`,
  );
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent`, [lineButton]), "LF");
  assert.equal(
    await app.exec(`return document.querySelector(arguments[0]).getAttribute("aria-label")`, [lineButton]),
    "Line endings: LF (click to convert)",
  );
  assert.match(await bar(), /Modified/);
  await clickButton(app, "Save");
  await app.waitFor(() => readFileSync(join(ws, "crlf.py"), "utf8") === "a = 1\nb = 2\n", 10000, "LF bytes on disk");
  await waitForBar((text) => text.includes("Saved"), "Saved");
});

test("misspelt words are underlined with spell checking on, not with it off, and again once it is back on", async () => {
  await openFile(app, "spell.md", ".rich-editor-content");
  await caretAtEnd();
  await app.pressKeys([..." Thiss sentense iss mispelled badlyy. "]);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content").textContent.includes("badlyy.")`), 10000, "the typed text");
  const spellButton = `footer.tl-status-bar button[title^="Spell check"]`;
  // The window without the caret and the status bar (whose switch reads differently): only the text and its marks differ.
  const shots = tempDir("tv-writing-shots-");
  const picture = async (name) => {
    await app.exec(`document.activeElement?.blur(); document.getSelection().removeAllRanges();
      document.querySelector("footer.tl-status-bar").style.visibility = "hidden";`);
    await app.screenshot(join(shots, name));
    await app.exec(`document.querySelector("footer.tl-status-bar").style.visibility = "";`);
    return readFileSync(join(shots, name));
  };
  const toggle = async (on) => {
    await clickSelector(spellButton);
    await app.waitFor(
      () => app.exec(`return document.querySelector(".rich-editor-content").getAttribute("spellcheck") === arguments[0]`, [String(on)]),
      10000,
      `spellcheck ${on}`,
    );
  };
  try {
    assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent`, [spellButton]), "ABC✓");
    assert.equal(await app.exec(`return document.querySelector(arguments[0]).title`, [spellButton]), "Spell check: ON (click to toggle)");
    // The checker underlines asynchronously: the picture with spell checking on settles first.
    let on = await picture("on.png");
    await app.waitFor(async () => {
      const again = await picture("on.png");
      const settled = again.equals(on);
      on = again;
      return settled;
    }, 10000, "the underlines");
    await toggle(false);
    assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent`, [spellButton]), "ABC");
    assert.equal(await app.exec(`return document.querySelector(arguments[0]).title`, [spellButton]), "Spell check: OFF (click to toggle)");
    const off = await picture("off.png");
    assert.ok(!on.equals(off), "the underlines are gone with spell checking off");
    assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").textContent.includes("Thiss sentense")`), true);
    // Switched on again, the words on screen are checked anew without the caret passing them.
    // The check moves the selection through the words and ends by giving the focus back (here to
    // nothing): a picture taken meanwhile would clear the selection under it.
    await toggle(true);
    await app.waitFor(() => app.exec(`return !document.querySelector(".rich-editor-content").contains(document.activeElement)`), 30000, "the check to end");
    await app.waitFor(async () => (await picture("on-again.png")).equals(on), 30000, "the underlines back");

    // Keys pressed while the words are being checked act where the user left the caret: the
    // selection is put back first, the editor's own too (Enter splits by it).
    await caretAtEnd();
    await toggle(false);
    await toggle(true);
    await app.pressKeys(["X", "\uE007", "Y"]);
    const paragraphs = () => app.exec(`return [...document.querySelectorAll(".rich-editor-content p")].map((p) => p.textContent.replace(/\\s+/g, " ").trim())`);
    await app.waitFor(async () => (await paragraphs()).at(-1) === "Y", 10000, "the new paragraph");
    const text = await paragraphs();
    assert.match(text.at(-2), /^Start\. .* Thiss sentense iss mispelled badlyy\. X$/);
  } finally {
    rmSync(shots, { recursive: true, force: true });
  }
});

test("a typo is corrected when Space follows it", async () => {
  await openFile(app, "typo.md", ".rich-editor-content");
  await caretAtEnd();
  await app.pressKeys([..." teh dont "]);
  await app.waitFor(
    () => app.exec(`return document.querySelector(".rich-editor-content").textContent.endsWith("Typed: the don't ")`),
    10000,
    "the corrected words",
  );
});
