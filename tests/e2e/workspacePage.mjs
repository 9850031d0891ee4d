// Steps on the page shared by the editor tests and benchmarks.

// The workspace is remembered and the page loaded again: the shell opens it at start.
export async function openWorkspace(app, root) {
  await app.exec(
    `localStorage.setItem("tindravel.workspace.root", arguments[0]);
     localStorage.setItem("tindravel-onboarded", "1");
     location.reload();`,
    [root],
  );
  await app.waitFor(() => app.exec("return document.querySelectorAll('.tl-tree-row').length > 0"), 15000, "the tree");
}

export const clickButton = (app, label) =>
  app.exec(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     button.click();`,
    [label],
  );
