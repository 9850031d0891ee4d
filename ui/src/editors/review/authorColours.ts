// An author's colours: a light background, a dark text and a border of one hue, and its dot.
export interface ColourSet {
  badge: string;
  dot: string;
}

// Written out whole so the style sheet builder finds every class.
export const COLOUR_SETS: ColourSet[] = [
  { badge: "bg-orange-100 text-orange-800 border-orange-300", dot: "bg-orange-500" },
  { badge: "bg-amber-100 text-amber-800 border-amber-300", dot: "bg-amber-500" },
  { badge: "bg-emerald-100 text-emerald-800 border-emerald-300", dot: "bg-emerald-500" },
  { badge: "bg-rose-100 text-rose-800 border-rose-300", dot: "bg-rose-500" },
  { badge: "bg-yellow-100 text-yellow-800 border-yellow-300", dot: "bg-yellow-500" },
  { badge: "bg-lime-100 text-lime-800 border-lime-300", dot: "bg-lime-500" },
  { badge: "bg-stone-100 text-stone-800 border-stone-300", dot: "bg-stone-500" },
  { badge: "bg-red-100 text-red-800 border-red-300", dot: "bg-red-500" },
];

// One map for the whole page: the n-th author shown gets set n mod 8, and keeps it.
export class AuthorColours {
  private readonly sets = new Map<string, ColourSet>();

  of(author: string): ColourSet {
    let set = this.sets.get(author);
    if (!set) {
      set = COLOUR_SETS[this.sets.size % COLOUR_SETS.length];
      this.sets.set(author, set);
    }
    return set;
  }
}

export const authorColours = new AuthorColours();
