#pragma once
#include "exchange/copy/cls2004Tabelas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Connection; }

// Builds one remote-station export file: the closed or cancelled documents of the listed
// types not yet exported, their side rows, lines, customers and entities, the receipts and
// their settlements, the treasury movements, negative-id batches, framing jobs, till sessions
// and the signed-document list, staged in the ZTmp_ tables of AdoCn and copied into a SQLite
// file "VURA_<ppp>_<nnnnnn>.mdb" of the data folder, compacted and zipped alone into the
// archive folder's ".zip".
//
// The export flags, the station's number and the file's PostoFile row (not yet sent) are
// written in the run's own guarded unit, committed only once the archive is whole in the send
// folder: a failed run leaves neither marks nor archive, and no row goes out in two files.
// The upload (ClsEnvioPosto) sends every file still pending. Runs must not overlap on one
// company database (fixed staging names).
// UI thread; progress through the callbacks. A failure answers its kind: the station not
// authorised or the settings missing refused, another export staging meanwhile or the station's
// number moved a conflict, the operator's stop Cancelada, the engine's failure as the connection
// classed it, the disk's or the archive library's with their words apart.
class ClsExportPosto {
public:
    ClsExportPosto() = default;

    db::Connection* AdoCn = nullptr; // not owned
    QString ExportFile;
    QString Pasta; // the program folder, where PostoDV.txt is read (empty: the program's own)

    std::function<void(int)> OnBeginWork;
    std::function<void(const QString&)> OnExecuteWork;
    std::function<void(bool)> OnStopWork;
    // Asked between steps and rows: true stops the run as a failure (nothing kept).
    std::function<bool()> Cancelar;

    int LastNumFile() const { return numFile_; }
    int NDocsFile() const { return nDocs_; }
    int NTesFile() const { return nTes_; }
    int NRecibos() const { return nRecibos_; }
    QString FicheiroZip() const { return zip_; }
    QString FicheiroDados() const { return mdb_; }

    bool ClearDocs() { docs_.clear(); return true; }
    // The document type's place in the list; refused when the list is full.
    platform::ResultadoDe<qint16> AddDocumento(const QString& codigo);
    platform::Resultado EliminarFile(const QString& caminho);
    platform::Resultado CompactarBaseDados(const QString& caminho);

    // True when the file was written, compacted and zipped and recorded as pending; false when
    // there was nothing to export (SemMovimentos() told to the progress), nothing kept.
    platform::ResultadoDe<bool> ExecutaExportacao(const QString& posto, const QDate& limite, const QString& dirDados, const QString& dirZip);
    static QString SemMovimentos() { return QStringLiteral("Não existem documentos e movimentos para exportar"); }

    // "VURA_" + the station part + "_" + the number in at least six digits.
    static QString NomeBase(const QString& posto, int numero);
    static QString ParteDoPosto(const QString& posto) { return (posto + QStringLiteral("   ")).left(3); }

private:
    QString Z(const char* t) const;  // a staging table's name
    QString zt(QString sql) const;   // sql with its staging tables named where they are
    long long exec(const QString& sql);
    QString esquema_; // "pg_temp." for a sale point's login on PostgreSQL, "temp." on SQLite, else empty
    void texto(const QString& t) { if (OnExecuteWork) OnExecuteWork(t); }
    platform::Resultado segue(); // Cancelada once the operator cancelled
    platform::Resultado lerNumero();
    platform::Resultado criarTabelasApoio();
    platform::Resultado criarTabelasExportacao(db::Connection& f);
    platform::Resultado limparTabelasApoio();
    platform::Resultado exportarDocumentos(db::Connection& f);
    platform::Resultado copiarInfoDocumentos();
    platform::Resultado copiarRecibos();
    platform::Resultado copiarLotes();
    platform::Resultado copiarTesouraria();
    platform::Resultado copiarLinhas();
    platform::Resultado copiarTrabalhos();
    platform::Resultado copiarListaAssinados();
    platform::Resultado copiarSessoes();
    platform::Resultado passarTabelasFicheiro(db::Connection& f);
    platform::Resultado fecharExportacao(db::Connection& f);
    platform::Resultado criarZip();
    // The staging under the company's unit: done with whether there was anything to export.
    platform::ResultadoDe<bool> preparar(db::Connection& f, const QString& posto, const QDate& limite, const QString& dirDados,
                                         const QString& dirZip);
    // The staged rows into the file, compacted and zipped.
    platform::Resultado gerarFicheiro(db::Connection& f);
    // Flags, EX_AT, the station's number (only while it still holds the one read by the run)
    // and the file's row, pending; in a unit of their own.
    platform::Resultado marcar();
    platform::Resultado marcarFicheiroPosto();
    // Keeps the ids the file holds (read from the staging in the export's own unit).
    platform::Resultado guardarExportados();
    // The staged ids are still those read at staging (read again into the same lists).
    platform::Resultado estagioIntacto();
    platform::Resultado ficheiroCompleto(db::Connection& f); // every staged row is in the file
    // Runs prefixo + "(?, ?...)" over ids in slices; false on the first failure.
    bool marcaExportados(const QString& prefixo, const QList<qint32>& ids);

    QStringList docs_;
    cls2004Tabelas copiador_;
    QString chave_; // the copier's key: none
    QString parte_, posto_, mdb_, zip_;
    QDate limite_;
    int n_ = -1, numFile_ = 0, nDocs_ = 0, nTes_ = 0, nRecibos_ = 0;
    bool marcouListaAT_ = false; // EX_AT written by this run's unit
    QList<qint32> docsFicheiro_, recibosFicheiro_, movsFicheiro_; // what the file holds
    QList<qint32> estadosFicheiro_; // each document's state (Facturado) as the file holds it
};
