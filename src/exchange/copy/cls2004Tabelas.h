#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db { class Connection; class Recordset; }

// Progress objects of the table copier: any may be left unset (nullptr), and then its steps do
// nothing. A bar has Min, Max, Value and Visible; a view shows a text; a label has a caption.
struct BarraCopia {
    virtual ~BarraCopia() = default;
    virtual void setMin(int) = 0;
    virtual void setMax(int) = 0;
    virtual int max() const = 0;
    virtual void setValue(int) = 0;
    virtual int value() const = 0;
    virtual void setVisible(bool) = 0;
};
struct VistaCopia {
    virtual ~VistaCopia() = default;
    virtual void setText(const QString&) = 0;
};
struct EtiquetaCopia {
    virtual ~EtiquetaCopia() = default;
    virtual void setCaption(const QString&) = 0;
    virtual void Refresh() {}
};

// The table copier: creates tables and copies rows from the source connection (AdoOri) to the
// destination connection (AdoDest), both open and owned by the caller (never opened or closed
// here). OperacaoTabela runs one operation:
//   0 drop and create the destination from the source's columns, copy the rows
//   1 drop and create the destination only
//   2 append the source rows to an existing destination (NumRegistos = source rows)
//   3 append by INSERT statements (left out: binary columns, columns the destination lacks,
//     ChaveID), then the long column of listing and layout tables once more by key, unchanged
//   4 append by INSERT statements of the columns whose destination type is a number, a sized
//     text or a date and time (NumRegistos = rows inserted); a NULL date fails the copy
//   5 import saved batches: each source row one unit on the destination; a row naming a batch
//     file (CAMINHO_GUARDADO, a database file) first copies that file's tables into the
//     destination tables of the same names unless Lote_Guardado already holds the batch; rows
//     of LOTE_GUARDADO, CANDIDATURA_IMPORTADA and MENSAGEM are marked CtrImpDV = 1 at the
//     source after their unit is stored, and a failed LOTE_GUARDADO batch goes to
//     Lote_guardado_Erro with the reason, the user and the day
// The INSERT literals: numbers to four decimals with "." (NULL as 0), texts through SQLTexto
// ("'" kept as "´"), dates as 'yyyy-MM-dd HH:mm:ss' with their time of day; only the
// reserved column name User is quoted.
// any other code does nothing and is refused.
// Each operation (for 5: each source row, its batch file's tables with it) is one unit on
// AdoDest (db::Transaccao, joining the caller's when one is open): a failure or a cancel leaves
// the destination as it was, and the answer tells the step, a carriage return and the cause
// (the kind the connection gave an engine's failure, its words apart; a program's own check a
// refusal; a cancel Cancelada); a failing row is named by its position and first column. The created tables carry the destination engine's own types (see TipoColuna); the
// kinds TipoBDOri / TipoBDDest (1 server, 0 file) are kept for the callers and choose the
// literal syntax of operations 3 and 4 only where the engines allow both.
// Rows are copied with bound values: money through the exact fixed-point type, long texts and
// binary values whole. Runs on the caller's thread; Cancelar, when set, is asked after each row.
class cls2004Tabelas {
public:
    cls2004Tabelas() = default;
    ~cls2004Tabelas();

    int NumRegistos = 0;
    bool CtrExisteRegisto = false;
    BarraCopia* ObjBarra = nullptr;
    BarraCopia* ObjBarra2 = nullptr;
    BarraCopia* ObjBarra3 = nullptr;
    EtiquetaCopia* ObjLbl2 = nullptr;
    EtiquetaCopia* ObjLbl3 = nullptr;
    VistaCopia* ObjVerValor = nullptr;
    VistaCopia* ObjVerValor2 = nullptr;
    VistaCopia* ObjVerValor3 = nullptr;
    VistaCopia* ObjVerMax = nullptr;
    VistaCopia* ObjVerMax2 = nullptr;
    VistaCopia* ObjVerMax3 = nullptr;
    int TipoBDOri = 0;
    int TipoBDDest = 0;
    db::Connection* AdoDest = nullptr;
    db::Connection* AdoOri = nullptr;
    // Asked after each row; true stops the operation and rolls its unit back.
    std::function<bool()> Cancelar;

    platform::Resultado OperacaoTabela(const QString& sOrigem, const QString& sDestino, int TipoOperacao, const QString& sFiltroOrigem,
                        QString& ChaveID);

    // One column of a table as the catalogue of its engine declares it: the classic data type
    // code (2 small integer, 3 integer, 4 single, 5 double, 6 money, 20 big integer, 131
    // numeric, 133 date, 135 date and time, 202 text of a size, 203 long text, 205 binary, 11
    // boolean, 12 anything else), its size (texts) and precision/scale (numerics).
    struct Coluna {
        QString nome;
        int tipo = 12;
        int tamanho = 0;
        int precisao = 0, escala = 0;
    };
    // The table's columns in their order; empty when it has none or is missing.
    static std::vector<Coluna> ColunasTabela(db::Connection& cn, const QString& tabela);
    // The type text given to a created column on the destination engine; a code outside the
    // map gives " TIPODADOS(code)", which no engine takes, so the CREATE fails naming it.
    static QString TipoColuna(const Coluna& c, const db::Connection& destino);

    // The values of the source's current row as " VALUES ( ... ) " (texts through SQLTexto).
    platform::ResultadoDe<QString> ConstruirValores(const db::Recordset& rs, const std::vector<Coluna>& colunas);
    bool CampoIncluido(const QString& campo) const;
    bool CampoIncluido2(const QString& campo) const;
    // The long configuration column of listing and layout tables, source to destination by key.
    platform::Resultado CopiarTextoListagem(const QString& sOrigem, const QString& sDestino, const QString& sFiltro);
    QString CaminhoGuardado() const { return caminhoGuardado_; }

private:
    platform::Resultado CriarCopiarTabela(const QString& o, const QString& d, const QString& filtro, bool copiar);
    platform::Resultado CopiarDadosTabela(const QString& o, const QString& d, const QString& filtro);
    platform::Resultado CopiarTabelaListagem(const QString& o, const QString& d, const QString& filtro, const QString& chave);
    platform::Resultado CopiarDadosInsert(const QString& o, const QString& d, const QString& filtro);
    platform::Resultado ImportarLotesGuardados(const QString& o, const QString& d, const QString& filtro);
    // Every table of the batch file, all or none, inside the row's unit.
    platform::Resultado ImportarFicheiroLote(const QString& caminho);
    // Done when Lote_Guardado does not hold the batch yet; refused when it does.
    platform::Resultado LoteNaoImportado(const QString& caminho);
    platform::Resultado CopiarTabelaLote(db::Connection& lote, const QString& tabela);
    platform::Resultado CriarTabela(const std::vector<Coluna>& colunas, const QString& nome);
    platform::Resultado copiaLinhas(const QString& o, const QString& d, const QString& filtro, bool contar);
    // The rows of rs into the existing table d, each value bound by its column's type code.
    platform::Resultado copiaRecordset(db::Recordset& rs, const std::vector<int>& tipos, const QString& o, const QString& d);
    friend class cls2004CopyTab;
    QString selectOrigem(const QString& o, const QString& filtro) const;
    // The source's rows and columns and the destination's columns; the failure when the query
    // fails or the destination table is missing.
    platform::Resultado leOrigemEDestino(const QString& o, const QString& d, const QString& filtro, db::Recordset& rs,
                          std::vector<Coluna>& origem, std::vector<Coluna>& destino);
    bool cancelado() const { return Cancelar && Cancelar(); }

    void IniciarBarra(int maximo, int barra);
    void AvancarBarra(int passo, int barra);
    void FecharBarra(int barra);

    QStringList camposExcluidos_, camposExcluidos2_;
    QString caminhoGuardado_;
};
