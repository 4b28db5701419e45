#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The bodies of archive objects: files read and written whole, stored bodies fetched (and
// expanded when kept as a ZIP of one file), written to temporary files and opened or printed
// with the desktop's program for their type, exported; the temporary files it writes are
// listed for RemoveAllFiles. A stored file is never run as a program: opening goes through
// xdg-open and printing through lp, each given the path as a plain argument.
class ClsVarqEditSys {
public:
    // Object kinds: 0 version, 1 attachment, 2 document, 3 line, any other a template.
    ClsVarqEditSys();

    QString DirTmp;
    QString Mensagem;
    QString BDDocumentos;

    void AddToDelete(const QString& caminho);
    void RemoveAllFiles();
    const QStringList& ParaApagar() const { return apagar_; }

    bool ReadFicheiro(const QString& caminho, QByteArray& conteudo);
    bool WriteFicheiro(const QString& caminho, const QByteArray& conteudo, bool soLeitura);
    bool EditarDocumento(bool criar, bool soLeitura, const QString& caminho, const QByteArray& conteudo, bool imprimir,
                         bool registar, bool abrir);
    bool GetDocumento(db::Connection& cn, int tipo, const QString& bd, int id, QByteArray& conteudo, bool usaFlag = false,
                      bool zipado = false);
    QString GetBDArquivo(db::Connection& cn, int tipo, int id);
    bool ExportDocumento(db::Connection& cn, int tipo, int id, const QString& destino, const QString& bd);

    // A file read whole; with comprimir, its bytes also written as prefix + id + ".txt" in
    // DirTmp, compressed into prefix + id + ".zip" beside it (both registered for deletion),
    // and conteudo becomes the archive's bytes. False with Mensagem "FALHA AO LER FICHEIRO:".
    bool ReadFicheiroZip(bool comprimir, int id, int tipo, const QString& caminho, QByteArray& conteudo);
    // The bytes written whole over caminho (a read-only file replaced), not registered for
    // deletion. False with Mensagem "FALHA AO ESCREVER DOCUMENTO:".
    bool WriteDocumento(const QString& caminho, const QByteArray& conteudo);

    // The body compressed into a ZIP holding it as prefix + id + ".txt" (false: content unchanged).
    bool GeraFicheiroZip(bool comprimir, int id, int tipo, QByteArray& conteudo);
    // The document's current body recorded as its next version (numbered 1 + the highest),
    // row, number and body in one unit.
    bool Versionar(db::Connection& cn, int idVarq, const QString& bd, bool comprimir, const QString& tipoFicheiro,
                   const QString& notas);

    // The temporary name of an object: DirTmp + "/" + prefix + id + extension.
    QString Temporario(int tipo, int id, const QString& extensao) const;
    // The message of a failed open or print, by the code of the old shell call.
    static QString MensagemShell(int codigo);
    // The body table of a kind (its byte column, its key) in this program's database.
    static QString TabelaCorpo(int tipo);

private:
    bool gravaTudo(const QString& caminho, const QByteArray& conteudo, bool soLeitura, QString* erro);
    QStringList apagar_;
};
