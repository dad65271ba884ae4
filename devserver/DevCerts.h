#pragma once
// The development server's own certificate authority and server certificate,
// made with OpenSSL on first start and kept in the state folder. The app
// trusts the CA only when it is passed to it explicitly (--ca-cert, --demo).

#include <QString>

struct DevCertPaths {
  QString caCert;  // PEM, what clients trust
  QString caKey;
  QString serverCert;  // PEM, for 127.0.0.1 and localhost, signed by the CA
  QString serverKey;
};

namespace DevCerts {

// Makes whatever is missing in folder (a new CA makes a new server
// certificate too). False with a message on failure.
bool Ensure(const QString& folder, DevCertPaths* paths, QString* error);

}  // namespace DevCerts
