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

export interface OwnNodeSpec {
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

const readAs = (name: string, spec: OwnAttribute) =>
  spec.parseHTML ??
  ((element: HTMLElement) => {
    const value = element.getAttribute(name);
    return spec.typed ? fromString(value) : value;
  });

function wrapView(spec: OwnNodeSpec, View: ComponentType<OwnViewProps>) {
  const tag = spec.inline ? "span" : "div";
  function OwnNodeView(props: ReactNodeViewProps) {
    const ref = useRef<HTMLElement>(null);
    const { view } = props;
    // A block whose view changes its own height asks page layout to measure it again.
    useLayoutEffect(() => (spec.inline || !ref.current ? undefined : watchBlockSize(view, ref.current)), [view]);
    return (
      <NodeViewWrapper as={tag} ref={ref} data-type={spec.dataType} className={spec.className}>
        <View {...props} update={props.updateAttributes} />
      </NodeViewWrapper>
    );
  }
  OwnNodeView.displayName = `${spec.name}View`;
  return OwnNodeView;
}

// One of the program's own nodes: a leaf unit whose data all lives in its attributes, written
// to HTML as its element with `data-type` and read back from exactly that element.
export function ownNode<Options = unknown, Storage = unknown>(spec: OwnNodeSpec, config: Partial<NodeConfig<Options, Storage>> = {}) {
  const tag = spec.inline ? "span" : "div";
  const names = [...Object.keys(spec.attributes), ...(spec.htmlAttributes ?? [])];
  registerOwnNodeForm({
    name: spec.name,
    tag,
    dataType: spec.dataType,
    inline: spec.inline ?? false,
    attributes: new Set(names.map((name) => name.toLowerCase())),
  });
  const View = spec.view;
  return Node.create<Options, Storage>({
    name: spec.name,
    group: spec.inline ? "inline" : "block",
    inline: spec.inline ?? false,
    atom: true,
    selectable: true,
    draggable: false,
    addAttributes() {
      return Object.fromEntries(
        Object.entries(spec.attributes).map(([name, attribute]) => [
          name,
          { default: attribute.default, parseHTML: readAs(name, attribute), ...(attribute.renderHTML ? { renderHTML: attribute.renderHTML } : {}) },
        ]),
      );
    },
    parseHTML() {
      return [{ tag: `${tag}[data-type="${spec.dataType}"]` }];
    },
    renderHTML({ node, HTMLAttributes }) {
      const extras = spec.renderExtras?.(node);
      const attributes = mergeAttributes({ "data-type": spec.dataType }, HTMLAttributes, extras?.attributes ?? {});
      if (extras?.children) return [tag, attributes, ...extras.children];
      return extras?.text !== undefined ? [tag, attributes, extras.text] : [tag, attributes];
    },
    ...(View ? { addNodeView: () => ReactNodeViewRenderer(wrapView(spec, View)) } : {}),
    ...config,
  });
}
