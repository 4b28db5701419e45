#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

// Stores one file as a new archived document (Varq, its body in ArqDocumento) and links it to
// the records it belongs to (VarqLiga), whole or not at all. A missing reference or shortcut
// is refused, a file that cannot be read or the engine's failure keep their kind and words.
class clsVarqGere {
public:
    db::Connection* AdoCn = nullptr;

    void Inicializa(const QString& bdVarq, const QString& bdDocumentos, int atalho1, int atalho2, int pastaId, int separadorId,
                    const QString& pastaTmp);
    // With propria, the document, its body and its links are a unit of their own (joining the
    // caller's when one is open); without, a partial unit inside the caller's, which keeps the
    // rows only when the caller commits.
    platform::Resultado Inserir(int ref1, int ref2, const QString& descricao, const QString& ficheiro, const QString& tipo, bool propria);

    int IdVarq() const { return idVarq_; }

private:
    platform::Resultado GravarDocumento();
    platform::Resultado GravarLigacoes();

    QString bdVarq_, bdDocumentos_, pastaTmp_;
    int atalho1_ = 0, atalho2_ = 0, pasta_ = 0, separador_ = 0;
    int ref1_ = 0, ref2_ = 0;
    QString descricao_, ficheiro_, tipo_;
    int idVarq_ = 0;
};
