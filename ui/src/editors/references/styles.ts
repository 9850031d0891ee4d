export interface CitationStyle {
  id: string;
  name: string;
  description: string;
}

// The styles the citation manager offers; the choice does not change citations or the bibliography.
export const CITATION_STYLES: readonly CitationStyle[] = [
  { id: "apa7", name: "APA 7th Edition", description: "American Psychological Association, social sciences" },
  { id: "mla9", name: "MLA 9th Edition", description: "Modern Language Association, humanities" },
  { id: "chicago", name: "Chicago/Turabian", description: "Chicago Manual of Style, history and arts" },
  { id: "ieee", name: "IEEE", description: "Institute of Electrical and Electronics Engineers, engineering" },
  { id: "harvard", name: "Harvard", description: "Harvard referencing, general academic" },
  { id: "vancouver", name: "Vancouver", description: "Vancouver style, medical sciences" },
];
