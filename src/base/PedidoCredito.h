#pragma once
#include <QString>

namespace db { class Connection; }

namespace base {

// A failed credit check put before the credit screen (the program's services run it): the
// figures it shows, its mode, and what it answers. Filled and read by the finalisation
// service of documents; the screen fills in the answers.
struct PedidoCredito {
    // Shown.
    int numDocAtraso = 0;
    double creditoEmUso = 0;
    double creditoPendente = 0;
    double creditoEncomendas = 0;
    double valorDoc = 0;
    double limiteCredito = 0;
    int maxDiasAtraso = 0;
    bool contencioso = false;
    bool controlaPendente = false;   // the responsibilities count in the limit
    bool controlaEncomendas = false; // pending orders count in the limit
    QString formato;                 // number format of the amounts
    // Mode: a final check authorises (or only warns, when the type says so); another one
    // only informs.
    bool fechar = false;
    bool aviso = false;
    int tipoEntidade = 1;            // 1 customer documents (permission 264), others 194
    db::Connection* ligacao = nullptr; // where a user who authorises is read (Users)

    // Answered.
    bool ok = false;                 // closed through its action button
    bool autorizado = false;         // a user holding the permission authorised a final check
    QString utilizador;              // code of the user answerable for the decision
};

} // namespace base
