// The screen shown in the ready practice and the way back to earlier ones.
import type { PracticeFacts } from "./practice-facts";
import { sameRoute, shownRoute, START_ROUTE, type Route, type RouteName } from "./routes";

const HISTORY_LIMIT = 50;

export interface NavigatorHooks {
  facts(): PracticeFacts;
  /** Called after every move, with the screen now shown. */
  moved(route: Route): void;
  /** The screens the program has; by default those it has so far. */
  readonly built?: ReadonlySet<RouteName>;
}

export class Navigator {
  route = $state.raw<Route>(START_ROUTE);
  history = $state.raw<readonly Route[]>([]);

  constructor(private readonly hooks: NavigatorHooks) {}

  go(requested: Route, fromHistory = false): void {
    const route = shownRoute(requested, this.hooks.facts(), this.hooks.built);
    if (!fromHistory && !sameRoute(route, this.route)) {
      this.history = [...this.history, this.route].slice(-HISTORY_LIMIT);
    }
    this.route = route;
    this.hooks.moved(route);
  }

  /** Goes to the previous screen; nothing when there is none. */
  back(): void {
    const previous = this.history.at(-1);
    if (previous === undefined) return;
    this.history = this.history.slice(0, -1);
    this.go(previous, true);
  }

  backOr(fallback: Route): void {
    if (this.history.length === 0) this.go(fallback, true);
    else this.back();
  }

  /** A practice opens on the calendar, with no way back. */
  reset(): void {
    this.route = START_ROUTE;
    this.history = [];
  }
}
