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
// UI thread; progress through the callbacks, the reason of a failure in Mensagem.
class ClsExportPosto {
public:
    ClsExportPosto() = default;

    db::Connection* AdoCn = nullptr; // not owned
    QString Mensagem;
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
    qint16 AddDocumento(const QString& codigo);
    bool EliminarFile(const QString& caminho);
    bool CompactarBaseDados(const QString& caminho);

    // True when the file was written, compacted and zipped and recorded as pending.
    bool ExecutaExportacao(const QString& posto, const QDate& limite, const QString& dirDados, const QString& dirZip);

    // "VURA_" + the station part + "_" + the number in at least six digits.
    static QString NomeBase(const QString& posto, int numero);
    static QString ParteDoPosto(const QString& posto) { return (posto + QStringLiteral("   ")).left(3); }

private:
    QString Z(const char* t) const;  // a staging table's name
    QString zt(QString sql) const;   // sql with its staging tables named where they are
    long long exec(const QString& sql);
    QString esquema_; // "pg_temp." for a sale point's login on PostgreSQL, "temp." on SQLite, else empty
    bool etapa(bool ok, const QString& falha);
    void texto(const QString& t) { if (OnExecuteWork) OnExecuteWork(t); }
    bool segue(); // false once the operator cancelled (Mensagem says so)
    bool lerNumero();
    bool criarTabelasApoio();
    bool criarTabelasExportacao(db::Connection& f);
    bool limparTabelasApoio();
    bool exportarDocumentos(db::Connection& f);
    bool copiarInfoDocumentos();
    bool copiarRecibos();
    bool copiarLotes();
    bool copiarTesouraria();
    bool copiarLinhas();
    bool copiarTrabalhos();
    bool copiarListaAssinados();
    bool copiarSessoes();
    bool passarTabelasFicheiro(db::Connection& f);
    bool fecharExportacao(db::Connection& f);
    bool criarZip();
    // Flags, EX_AT, the station's number (only while it still holds the one read by the run)
    // and the file's row, pending; inside the run's unit.
    bool marcarFicheiroPosto();
    // Keeps the ids the file holds (read from the staging in the export's own unit).
    bool guardarExportados();
    // The staged ids are still those read at staging (read again into the same lists).
    bool estagioIntacto();
    bool ficheiroCompleto(db::Connection& f); // every staged row is in the file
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
