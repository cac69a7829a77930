// The web page's program: the game's entry point on the web host, and the
// final card when it returns. A start-up that fails calls exit(), which the
// page's exit hook turns into the same card.
#include <windows.h>

#include "web_page.h"

int main() {
    web_host::Start();
    // Returning is enough: once the game has waited for the browser, main's
    // end no longer ends the runtime, and the page stays as the card leaves it.
    int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    web_host::ShowGameOver(exitCode);
    return exitCode;
}
