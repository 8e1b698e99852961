// The screen shown in the ready practice and the way back to earlier ones.
import type { PracticeFacts } from "./practice-facts";
import { sameRoute, shownRoute, START_ROUTE, type Route, type RouteName } from "./routes";

const HISTORY_LIMIT = 50;

type LeaveGuard = () => Promise<boolean>;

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

  /** A screen holding typed data asks before the user moves away from it. */
  private leaveGuard: LeaveGuard | null = null;

  /**
   * While `guard` is held, a move the user asks for (the menu, a link, back)
   * waits for it and happens only when it agrees. Returns the release.
   */
  holdLeave(guard: LeaveGuard): () => void {
    this.leaveGuard = guard;
    return () => {
      if (this.leaveGuard === guard) this.leaveGuard = null;
    };
  }

  go(requested: Route, fromHistory = false): void {
    const route = shownRoute(requested, this.hooks.facts(), this.hooks.built);
    this.leave(route, () => this.show(route, fromHistory));
  }

  /**
   * A move the program makes (after an unlock, at a lock), which no screen
   * holds back: the screen it leaves keeps or saves its own data.
   */
  show(requested: Route, fromHistory = true): void {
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
    this.leave(shownRoute(previous, this.hooks.facts(), this.hooks.built), () => {
      this.history = this.history.slice(0, -1);
      this.show(previous);
    });
  }

  private leave(route: Route, move: () => void): void {
    const guard = this.leaveGuard;
    if (guard === null || sameRoute(route, this.route)) {
      move();
      return;
    }
    void guard().then((agreed) => {
      // A lock or another move may have come first; then this one is stale.
      if (!agreed || this.leaveGuard !== guard) return;
      this.leaveGuard = null;
      move();
    });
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
