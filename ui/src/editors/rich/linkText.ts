// Every address the link finder finds holds a scheme's colon before a non-space, a dot before a
// host name's next letter or digit, or "localhost". Most pasted prose holds none of these, so its
// paragraphs need not go through the finder, which costs a long paste tens of milliseconds.
const MAY_HOLD_LINK = /:[^ \t\n\r]|\.[\p{L}\p{N}]|localhost/iu;

export const mayHoldLink = (text: string) => MAY_HOLD_LINK.test(text);
