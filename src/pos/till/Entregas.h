#pragma once
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// Deliveries of sales documents by courier (table Entrega, kind 0), without the screen: the
// document looked up by type and number with its courier, the till-session rule, and the
// registration and its cancellation. Database errors reach the caller as db::DbError.
// UI thread only.
namespace Entregas {

struct Documento {
    bool existe = false;
    int32_t id = 0;
    int32_t sessao = 0;
    int32_t estafeta = 0; // 1 or more: delivered
};
Documento Procura(db::Connection& cn, int32_t tipoDoc, int32_t numero);

// Whether a document of session sessaoDoc may be handled: always in the open session; outside
// it only when not restricted to it, and then only with the right to handle every delivery.
enum class Regra { Passa, ForaDaSessao, SemPermissao };
Regra RegraSessao(int32_t sessaoDoc, int32_t sessaoAberta, bool restrito, bool todosDireitos);
// The notice of a refusal ("" for Passa).
QString TextoRegra(Regra r);

// Registers the courier's delivery of the document, dated the server's day (yyyy-mm-dd);
// false when the document already has one (another sale point's at the same moment).
bool Regista(db::Connection& cn, int32_t documento, int32_t estafeta, const QString& utilizador);
// Takes the document's deliveries of kind 0 back; the number of rows deleted.
long long Anula(db::Connection& cn, int32_t documento);

} // namespace Entregas
