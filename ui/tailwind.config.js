/** @type {import('tailwindcss').Config} */
const token = (name) => `var(--tv-${name})`;
const names = [
  "accent", "accent-hover", "accent-soft", "accent-strong", "bg", "bg-secondary", "bg-tertiary",
  "border", "surface", "text", "text-secondary", "text-muted",
];

export default {
  // Test files hold made-up text that would read as class names.
  content: ["./index.html", "./src/**/*.{ts,tsx}", "!./src/**/*.test.{ts,tsx}"],
  theme: {
    extend: {
      colors: { tv: Object.fromEntries(names.map((name) => [name, token(name)])) },
    },
  },
  plugins: [],
};
