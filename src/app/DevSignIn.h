#pragma once
// `--dev-signin TEL` (development builds): before start-up picks the first
// scene, the development server issues a session for the holder TEL (its
// `/__dev/session` control, with an installation id made by `makeAid`), and
// the store keeps it the way the developer login does. A flow can then start
// signed in whatever the data directory held.

#include <QString>

class API;

namespace DevSignIn {

// Blocks (running a local event loop) until the server has answered, at most
// timeoutMs. False with a one-line reason when no session came.
bool Run(API& api, const QString& tel, QString* error, int timeoutMs = 15000);

}  // namespace DevSignIn
