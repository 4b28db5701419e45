#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A lenient JSON reader: objects become dictionaries (entries in the order added, keys
// compared exactly), arrays collections. It never reports a syntax error: leading text is
// skipped, unknown characters read as null, a truncated text gives what was read so far.
// Two things end a read with ErroJSON: a truncated object whose empty key is already
// present, and a number beyond the range of a double; so do a text longer than
// TamanhoMaximo characters and containers nested deeper than ProfundidadeMaxima, which the
// reader refuses before they can exhaust the memory or the stack.
namespace JSON {

constexpr qsizetype TamanhoMaximo = 4 * 1024 * 1024;
constexpr int ProfundidadeMaxima = 512;

class Dicionario;
class Colecao;

class ErroJSON : public std::runtime_error {
public:
    explicit ErroJSON(const QString& descricao) : std::runtime_error(descricao.toStdString()), descricao_(descricao) {}
    const QString& descricao() const { return descricao_; }

private:
    QString descricao_;
};

struct Valor {
    enum Tipo { Vazio, Nulo, Booleano, Inteiro16, Inteiro32, Duplo, Texto, Dic, Col };
    Tipo tipo = Vazio; // Vazio: a member that is not there
    bool b = false;
    qint32 i = 0;
    double d = 0;
    QString s;
    std::shared_ptr<Dicionario> dic;
    std::shared_ptr<Colecao> col;

    static Valor nulo() { Valor v; v.tipo = Nulo; return v; }
    bool eNulo() const { return tipo == Vazio || tipo == Nulo; }
    // A string unchanged, a number in decimal, "True"/"False", "" for null or a missing
    // member; an object or an array raises ErroJSON.
    QString ComoTexto() const;
};

class Dicionario {
public:
    int Count() const { return int(vivas_); }
    bool Existe(const QString& chave) const { return indice(chave) >= 0; }
    Valor Item(const QString& chave) const; // Vazio when not present
    void Adiciona(const QString& chave, const Valor& v); // ErroJSON when the key is present
    void Substitui(const QString& chave, const Valor& v); // in place, or added at the end
    void Remove(const QString& chave);
    QStringList Chaves() const;

private:
    // A removed entry stays as a hole until holes outnumber the entries, so that a key
    // given again costs no shift of the others.
    struct Entrada {
        QString chave;
        Valor valor;
        bool viva = true;
    };
    qsizetype indice(const QString& chave) const;
    void compacta();
    std::vector<Entrada> entradas_;
    QHash<QString, qsizetype> posicao_;
    qsizetype vivas_ = 0;
};

class Colecao {
public:
    QList<Valor> itens;
    int Count() const { return int(itens.size()); }
};

// A dictionary when the first "{" or "[" of the text is "{", a collection when it is "[",
// and Vazio when the text holds neither.
Valor LerJSON(const QString& texto);
bool EDicionario(const Valor& v);

} // namespace JSON
