// The page-icon picker's emojis, by category, in grid order. The people at work are joined
// sequences (U+200D between the person and the tool), so each shows as one figure.
export interface PageIconCategory {
  label: string;
  emojis: string[];
}

export const PAGE_ICON_CATEGORIES: PageIconCategory[] = [
  {
    label: "Documents",
    emojis: ["📄", "📝", "📋", "📑", "📖", "📚", "📓", "📒", "📕", "📗", "📘", "📙", "🗒️", "🗂️", "🗃️", "🗄️"],
  },
  {
    label: "Objects",
    emojis: ["💡", "🔑", "🔒", "🔧", "⚙️", "🛠️", "💻", "🖥️", "📱", "🎯", "🏷️", "📌", "📎", "✂️", "🔍", "🔬"],
  },
  {
    label: "Symbols",
    emojis: ["⭐", "🌟", "💫", "✨", "🔥", "💧", "🌈", "⚡", "❤️", "💎", "🎨", "🎭", "🎪", "🎵", "🎬", "🏆"],
  },
  {
    label: "Nature",
    emojis: ["🌲", "🌸", "🍀", "🌻", "🌺", "🍁", "🌊", "🏔️", "☀️", "🌙", "⛅", "❄️", "🦋", "🐝", "🌍", "🌵"],
  },
  {
    label: "People",
    emojis: [
      "👤", "👥", "\u{1F9D1}\u200D\u{1F4BB}", "\u{1F9D1}\u200D\u{1F52C}",
      "\u{1F9D1}\u200D\u{1F3A8}", "\u{1F9D1}\u200D\u{1F3EB}", "\u{1F9D1}\u200D\u2695\uFE0F", "\u{1F9D1}\u200D\u{1F527}",
      "🤖", "👾", "🎅", "🧙",
      "🦸", "\u{1F9D1}\u200D\u{1F680}", "\u{1F9D1}\u200D\u2708\uFE0F", "🕵️",
    ],
  },
  {
    label: "Food",
    emojis: ["☕", "🍵", "🧃", "🍕", "🍔", "🌮", "🍣", "🎂", "🍎", "🍊", "🍋", "🍇", "🥑", "🌶️", "🍯", "🧁"],
  },
];
