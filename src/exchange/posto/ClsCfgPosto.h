#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The remote station's settings in "PostoR_Cfg.txt" of the program folder (KEY=value lines,
// "#" comments): support, send and receive folders, station code, FTP use and the exported
// document-type codes (no two equal without regard to case). A file that cannot be read or
// written is the system's failure, its words apart; the signed types' read the engine's.
class ClsCfgPosto {
public:
    ClsCfgPosto() { IniciarValores(); }

    db::Connection* AdoCn = nullptr; // not owned; where the signed types are read
    bool UsoFTP = true;
    QString Posto, DirFilesIN, DirFilesOUT, DirTemp;
    QString Pasta; // the program folder (empty: the program's own)

    int DocsCount() const { return int(docs_.size()); }
    void ClearDocs() { docs_.clear(); }
    bool DocAdd(const QString& codigo);
    QString DocCodigo(int posicao) const;

    // Reads the file (made empty when missing); with assinados, then adds the signed
    // customer document types of AdoCn.
    platform::Resultado GetConfiguracao(bool assinados);
    platform::Resultado PutConfiguracao();
    QString Ficheiro() const;

private:
    void IniciarValores();
    platform::Resultado CarregaDocumentosAssinados();
    QStringList docs_;
};
