#pragma once
#include <QString>

namespace db { class Connection; }

// Stores one file as a new archived document (Varq, its body in ArqDocumento) and links it to
// the records it belongs to (VarqLiga). Failures give false and the reason in Mensagem.
class clsVarqGere {
public:
    db::Connection* AdoCn = nullptr;
    QString Mensagem;

    void Inicializa(const QString& bdVarq, const QString& bdDocumentos, int atalho1, int atalho2, int pastaId, int separadorId,
                    const QString& pastaTmp);
    // With propria, the document, its body and its links are written whole or not at all.
    bool Inserir(int ref1, int ref2, const QString& descricao, const QString& ficheiro, const QString& tipo, bool propria);
    bool GravarDocumento();
    bool GravarLigacoes();

    int IdVarq() const { return idVarq_; }

private:
    QString bdVarq_, bdDocumentos_, pastaTmp_;
    int atalho1_ = 0, atalho2_ = 0, pasta_ = 0, separador_ = 0;
    int ref1_ = 0, ref2_ = 0;
    QString descricao_, ficheiro_, tipo_;
    int idVarq_ = 0;
};
