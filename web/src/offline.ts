// The page's side of the service worker (sw.js, from sw.ts): registered where the browser
// allows one (https, or http on localhost), so that after the first visit the page works
// with no network. When a new version of the site takes over while the page is open, the
// page says so and offers a reload; the next load is the new version in any case.
import { tr } from "./i18n";

export function startOffline(showMessage: (text: string) => void): void {
  if (!("serviceWorker" in navigator)) return;
  const container = navigator.serviceWorker;
  // The first visit's worker taking the page over is no new version.
  const hadController = container.controller !== null;
  container.addEventListener("controllerchange", () => {
    if (!hadController || document.getElementById("update")) return;
    const text = tr("A new version is ready: reload the page to use it.");
    showMessage(text);
    // The note stays beside its button when the status line moves on.
    const note = document.createElement("p");
    note.id = "update";
    const reload = document.createElement("button");
    reload.textContent = tr("Reload");
    reload.addEventListener("click", () => location.reload());
    note.append(text + " ", reload);
    document.querySelector("footer")?.append(note);
  });
  // Not allowed (a page opened as a file, or over plain http elsewhere than on this
  // machine): the page works online as before.
  container.register("sw.js").catch(() => undefined);
}
