#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The bodies of archive objects: files read and written whole, stored bodies fetched (and
// expanded when kept as a ZIP of one file), written to temporary files and opened or printed
// with the desktop's program for their type, exported; the temporary files it writes are
// listed for RemoveAllFiles. A stored file is never run as a program: opening goes through
// xdg-open and printing through lp, each given the path as a plain argument. A failure is the
// disk's or the desktop's (Motor, the system's words apart), the engine's as the connection
// classed it, or a refusal when the row asked for does not exist.
class ClsVarqEditSys {
public:
    // Object kinds: 0 version, 1 attachment, 2 document, 3 line, any other a template.
    ClsVarqEditSys();

    QString DirTmp;
    QString BDDocumentos;

    void AddToDelete(const QString& caminho);
    void RemoveAllFiles();
    const QStringList& ParaApagar() const { return apagar_; }

    // "FALHA AO LER FICHEIRO:" / "FALHA AO GRAVAR FICHEIRO:"; conteudo untouched on a failure.
    platform::Resultado ReadFicheiro(const QString& caminho, QByteArray& conteudo);
    platform::Resultado WriteFicheiro(const QString& caminho, const QByteArray& conteudo, bool soLeitura);
    platform::Resultado EditarDocumento(bool criar, bool soLeitura, const QString& caminho, const QByteArray& conteudo, bool imprimir,
                                        bool registar, bool abrir);
    // A body that is not there is refused ("Documento/Anexo não encontrado").
    platform::Resultado GetDocumento(db::Connection& cn, int tipo, const QString& bd, int id, QByteArray& conteudo,
                                     bool usaFlag = false, bool zipado = false);
    // The archive's database named on the row; empty for a template kind; refused when the row is missing.
    platform::ResultadoDe<QString> GetBDArquivo(db::Connection& cn, int tipo, int id);
    platform::Resultado ExportDocumento(db::Connection& cn, int tipo, int id, const QString& destino, const QString& bd);

    // A file read whole; with comprimir, its bytes also written as prefix + id + ".txt" in
    // DirTmp, compressed into prefix + id + ".zip" beside it (both registered for deletion),
    // and conteudo becomes the archive's bytes. A failure says "FALHA AO LER FICHEIRO:".
    platform::Resultado ReadFicheiroZip(bool comprimir, int id, int tipo, const QString& caminho, QByteArray& conteudo);
    // The bytes written whole over caminho (a read-only file replaced), not registered for
    // deletion. A failure says "FALHA AO ESCREVER DOCUMENTO:".
    platform::Resultado WriteDocumento(const QString& caminho, const QByteArray& conteudo);

    // The body compressed into a ZIP holding it as prefix + id + ".txt"; on a failure
    // ("FALHA COMPRIMIR FICHEIRO:") the content is unchanged.
    platform::Resultado GeraFicheiroZip(int id, int tipo, QByteArray& conteudo);
    // The document's current body recorded as its next version (numbered 1 + the highest),
    // row, number and body in one unit; a body that would not compress is kept as it is.
    platform::Resultado Versionar(db::Connection& cn, int idVarq, const QString& bd, bool comprimir, const QString& tipoFicheiro,
                                  const QString& notas);

    // The temporary name of an object: DirTmp + "/" + prefix + id + extension.
    QString Temporario(int tipo, int id, const QString& extensao) const;
    // The message of a failed open or print, by the code of the old shell call.
    static QString MensagemShell(int codigo);
    // The body table of a kind (its byte column, its key) in this program's database.
    static QString TabelaCorpo(int tipo);

private:
    // The disk's failure with its words apart; a file it made is not left behind.
    platform::Resultado gravaTudo(const QString& caminho, const QByteArray& conteudo, bool soLeitura);
    QStringList apagar_;
};
