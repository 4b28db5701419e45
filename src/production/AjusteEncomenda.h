#pragma once
#include <QString>

namespace db { class Connection; }

// The adjustment of a customer order edited after it reached production: its detail on the
// current load of a split order on the order board, then its new lines in its production
// process (clsDocumento::AjustarEncomendaEditada), in one unit on cn. False with the reason
// in mensagem; nothing of a failed adjustment stays.
bool AjustaEncomendaEditada(db::Connection& cn, qint32 idDocumento, QString& mensagem);

// The order documents there is something to adjust for: a production process, or a load
// split on the order board (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, NomeCliente).
QString ListaEncomendasAjustaveis();
