// Events the core pushes to the page ("files-progress", "dictation-progress", …).
// The shell delivers each one by calling globalThis.__talvorisEvent(name, payload).

declare global {
  var __talvorisEvent: ((name: string, payload: unknown) => void) | undefined;
}

export type EventHandler<T = unknown> = (payload: T) => void;

const handlersByName = new Map<string, Set<EventHandler>>();

/** Runs every handler of the event, even when one throws; the failures are rethrown afterwards so none is lost. */
function deliverEvent(name: string, payload: unknown): void {
  const handlers = handlersByName.get(name);
  if (handlers === undefined) return;
  const errors: unknown[] = [];
  // A snapshot: a handler may unsubscribe itself or others while the event is delivered.
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      errors.push(error);
    }
  }
  if (errors.length === 1) throw errors[0];
  if (errors.length > 1) throw new AggregateError(errors, `${errors.length} handlers of "${name}" failed`);
}

globalThis.__talvorisEvent = deliverEvent;

/** Subscribes to one event; the returned function unsubscribes (calling it again does nothing). */
export function listen<T = unknown>(name: string, handler: EventHandler<T>): () => void {
  const wrapped: EventHandler = (payload) => handler(payload as T);
  let handlers = handlersByName.get(name);
  if (handlers === undefined) {
    handlers = new Set();
    handlersByName.set(name, handlers);
  }
  handlers.add(wrapped);
  return () => {
    handlers.delete(wrapped);
    if (handlers.size === 0 && handlersByName.get(name) === handlers) handlersByName.delete(name);
  };
}
