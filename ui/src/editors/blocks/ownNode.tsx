import { fromString, mergeAttributes, Node, type NodeConfig } from "@tiptap/core";
import type { DOMOutputSpec, Node as PMNode } from "@tiptap/pm/model";
import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { useLayoutEffect, useRef, type ComponentType } from "react";
import { registerOwnNodeForm } from "./ownNodeForms";
import { watchBlockSize } from "./sizeWatch";
import "./blocks.css";

export interface OwnAttribute {
  default: unknown;
  // Read back as a number or a boolean where the text is one; every other attribute stays text.
  typed?: boolean;
  // Where the HTML form keeps the attribute elsewhere than under its own name.
  parseHTML?: (element: HTMLElement) => unknown;
  renderHTML?: (attributes: Record<string, unknown>) => Record<string, unknown> | null;
}

export interface OwnNodeShape {
  name: string;
  dataType: string;
  inline?: boolean;
  attributes: Record<string, OwnAttribute>;
  // Further HTML attributes of the form (besides `data-*`) that must survive reading Markdown.
  htmlAttributes?: string[];
  // What the HTML form holds besides `data-type` and the attributes.
  renderExtras?: (node: PMNode) => { attributes?: Record<string, string>; text?: string; children?: DOMOutputSpec[] };
  className?: string;
  view?: ComponentType<OwnViewProps>;
}

export interface OwnViewProps extends ReactNodeViewProps {
  // The node's attribute update: one transaction per change.
  update(attributes: Record<string, unknown>): void;
}

// An attribute as text; stored documents may hold numbers or booleans where text is meant.
export const attrText = (value: unknown): string => (value === null || value === undefined ? "" : String(value));

const readAs = (name: string, attribute: OwnAttribute) =>
  attribute.parseHTML ??
  ((element: HTMLElement) => {
    const value = element.getAttribute(name);
    return attribute.typed ? fromString(value) : value;
  });

function wrapView(own: OwnNodeShape, View: ComponentType<OwnViewProps>) {
  const tag = own.inline ? "span" : "div";
  function OwnNodeView(props: ReactNodeViewProps) {
    const ref = useRef<HTMLElement>(null);
    const { view } = props;
    // A block whose view changes its own height asks page layout to measure it again.
    useLayoutEffect(() => (own.inline || !ref.current ? undefined : watchBlockSize(view, ref.current)), [view]);
    return (
      <NodeViewWrapper as={tag} ref={ref} data-type={own.dataType} className={own.className}>
        <View {...props} update={props.updateAttributes} />
      </NodeViewWrapper>
    );
  }
  OwnNodeView.displayName = `${own.name}View`;
  return OwnNodeView;
}

// One of the program's own nodes: a leaf unit whose data all lives in its attributes, written
// to HTML as its element with `data-type` and read back from exactly that element.
export function ownNode<Options = unknown, Storage = unknown>(own: OwnNodeShape, config: Partial<NodeConfig<Options, Storage>> = {}) {
  const tag = own.inline ? "span" : "div";
  const names = [...Object.keys(own.attributes), ...(own.htmlAttributes ?? [])];
  registerOwnNodeForm({
    name: own.name,
    tag,
    dataType: own.dataType,
    inline: own.inline ?? false,
    attributes: new Set(names.map((name) => name.toLowerCase())),
  });
  const View = own.view;
  return Node.create<Options, Storage>({
    name: own.name,
    group: own.inline ? "inline" : "block",
    inline: own.inline ?? false,
    atom: true,
    selectable: true,
    draggable: false,
    addAttributes() {
      return Object.fromEntries(
        Object.entries(own.attributes).map(([name, attribute]) => [
          name,
          { default: attribute.default, parseHTML: readAs(name, attribute), ...(attribute.renderHTML ? { renderHTML: attribute.renderHTML } : {}) },
        ]),
      );
    },
    parseHTML() {
      return [{ tag: `${tag}[data-type="${own.dataType}"]` }];
    },
    renderHTML({ node, HTMLAttributes }) {
      const extras = own.renderExtras?.(node);
      const attributes = mergeAttributes({ "data-type": own.dataType }, HTMLAttributes, extras?.attributes ?? {});
      if (extras?.children) return [tag, attributes, ...extras.children];
      return extras?.text !== undefined ? [tag, attributes, extras.text] : [tag, attributes];
    },
    ...(View ? { addNodeView: () => ReactNodeViewRenderer(wrapView(own, View)) } : {}),
    ...config,
  });
}
