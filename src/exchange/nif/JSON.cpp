#include "exchange/nif/JSON.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace JSON {

QString Valor::ComoTexto() const
{
    switch (tipo) {
    case Vazio:
    case Nulo: return {};
    case Booleano: return b ? QStringLiteral("True") : QStringLiteral("False");
    case Inteiro16:
    case Inteiro32: return QString::number(i);
    case Duplo: return QString::number(d, 'g', 15);
    case Texto: return s;
    case Dic:
    case Col: break;
    }
    throw ErroJSON(QStringLiteral("Tipo incompatível"));
}

qsizetype Dicionario::indice(const QString& chave) const { return posicao_.value(chave, -1); }

Valor Dicionario::Item(const QString& chave) const
{
    const qsizetype k = indice(chave);
    return k < 0 ? Valor() : entradas_[size_t(k)].valor;
}

void Dicionario::Adiciona(const QString& chave, const Valor& v)
{
    if (indice(chave) >= 0) throw ErroJSON(QStringLiteral("Esta chave já está associada a um elemento desta colecção"));
    posicao_.insert(chave, qsizetype(entradas_.size()));
    entradas_.push_back({chave, v});
    ++vivas_;
}

void Dicionario::Substitui(const QString& chave, const Valor& v)
{
    const qsizetype k = indice(chave);
    if (k < 0) Adiciona(chave, v);
    else entradas_[size_t(k)].valor = v;
}

void Dicionario::Remove(const QString& chave)
{
    const qsizetype k = indice(chave);
    if (k < 0) return;
    entradas_[size_t(k)] = {QString(), Valor(), false};
    posicao_.remove(chave);
    --vivas_;
    if (qsizetype(entradas_.size()) - vivas_ > std::max<qsizetype>(vivas_, 16)) compacta();
}

void Dicionario::compacta()
{
    std::erase_if(entradas_, [](const Entrada& e) { return !e.viva; });
    for (size_t k = 0; k < entradas_.size(); ++k) posicao_[entradas_[k].chave] = qsizetype(k);
}

QStringList Dicionario::Chaves() const
{
    QStringList r;
    for (const auto& e : entradas_)
        if (e.viva) r << e.chave;
    return r;
}

namespace {

// The state of one read.
class Leitor {
public:
    explicit Leitor(const QString& t) : t_(t) {}

    Valor le()
    {
        if (t_.size() > TamanhoMaximo)
            throw ErroJSON(QStringLiteral("O texto JSON tem %1 caracteres, mais do que os %2 que se aceitam").arg(t_.size()).arg(TamanhoMaximo));
        const qsizetype i = procura(u"{[");
        if (i < 0) return {};
        pos_ = i + 1;
        Valor v;
        if (t_[i] == u'{') {
            v.tipo = Valor::Dic;
            v.dic = lerObjecto();
        } else {
            v.tipo = Valor::Col;
            v.col = lerLista();
        }
        return v;
    }

private:
    enum Fim { Acaba, Continua };

    // One more container open while it is read: refused beyond the depth the stack bears.
    struct Nivel {
        explicit Nivel(int& n) : n_(n)
        {
            if (++n_ > ProfundidadeMaxima)
                throw ErroJSON(QStringLiteral("O texto JSON tem mais de %1 níveis de objectos e listas encaixados").arg(ProfundidadeMaxima));
        }
        ~Nivel() { --n_; }
        int& n_;
    };

    // First position from pos_ of any character of the set, -1 when none.
    qsizetype procura(QStringView conjunto) const
    {
        const std::u16string_view t(reinterpret_cast<const char16_t*>(t_.constData()), size_t(t_.size()));
        const std::u16string_view c(reinterpret_cast<const char16_t*>(conjunto.data()), size_t(conjunto.size()));
        const size_t k = t.find_first_of(c, size_t(pos_));
        return k == std::u16string_view::npos ? -1 : qsizetype(k);
    }

    QChar proximo()
    {
        const std::u16string_view t(reinterpret_cast<const char16_t*>(t_.constData()), size_t(t_.size()));
        const size_t k = t.find_first_not_of(u" \t\r\n", size_t(pos_));
        pos_ = k == std::u16string_view::npos ? t_.size() : qsizetype(k);
        return pos_ < t_.size() ? t_[pos_] : QChar(0);
    }

    Fim fimDeValor()
    {
        const qsizetype k = procura(u",}]");
        if (k < 0) {
            pos_ = t_.size();
            fim_ = true;
            return Acaba;
        }
        pos_ = k + 1;
        return t_[k] == u',' ? Continua : Acaba;
    }

    // True when a value follows; otherwise *acaba tells whether the object ends.
    bool fimDeChave(bool* acaba)
    {
        const qsizetype k = procura(u":,}]");
        if (k < 0) {
            pos_ = t_.size();
            fim_ = true;
            *acaba = true;
            return false;
        }
        pos_ = k + 1;
        *acaba = t_[k] == u'}' || t_[k] == u']';
        return t_[k] == u':';
    }

    std::shared_ptr<Dicionario> lerObjecto()
    {
        const Nivel nivel(nivel_);
        auto d = std::make_shared<Dicionario>();
        for (;;) {
            const QChar c = proximo();
            QString chave;
            if (c == QChar(0)) {
                d->Adiciona(QString(), Valor::nulo());
                fim_ = true;
                return d;
            }
            if (c == u'"' || c == u'\'') chave = lerTexto();
            else if (c == u'}') {
                ++pos_;
                return d;
            }
            bool acaba = false;
            if (!fimDeChave(&acaba)) {
                d->Substitui(chave, Valor::nulo());
                if (acaba) return d;
                continue;
            }
            const QChar v = proximo();
            d->Remove(chave);
            Fim f = Continua;
            d->Adiciona(chave, lerValor(v, &f));
            if (f == Acaba || fim_) return d;
        }
    }

    std::shared_ptr<Colecao> lerLista()
    {
        const Nivel nivel(nivel_);
        auto l = std::make_shared<Colecao>();
        for (;;) {
            const QChar c = proximo();
            if (c == u']') {
                ++pos_;
                return l;
            }
            Fim f = Continua;
            l->itens.append(lerValor(c, &f));
            if (f == Acaba || fim_) return l;
        }
    }

    Valor lerValor(QChar c, Fim* f)
    {
        Valor v;
        v.tipo = Valor::Nulo;
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\'') {
            v.tipo = Valor::Texto;
            v.s = lerTexto();
        } else if (u == u'[') {
            ++pos_;
            v.tipo = Valor::Col;
            v.col = lerLista();
        } else if (u == u'{') {
            ++pos_;
            v.tipo = Valor::Dic;
            v.dic = lerObjecto();
        } else if (u == u'+' || u == u'-' || u == u'.' || (u >= u'0' && u <= u'9')) {
            v = lerNumero();
        } else if (u == u't' || u == u'T' || u == u'f' || u == u'F') {
            v.tipo = Valor::Booleano;
            v.b = u == u't' || u == u'T';
            ++pos_;
        } else if (u == u'n' || u == u'N') {
            ++pos_;
        } else if (u == u',') {
            ++pos_;
            *f = Continua;
            return v;
        } else if (u == u'}') {
            ++pos_;
            *f = Acaba;
            return v;
        } else if (u == 0) {
            fim_ = true;
            *f = Acaba;
            return v;
        }
        *f = fimDeValor();
        return v;
    }

    QString lerTexto()
    {
        const QChar aspa = t_[pos_];
        ++pos_;
        const QString conjunto = QString(aspa) + u'\\';
        QString r;
        for (;;) {
            const qsizetype k = procura(conjunto);
            if (k < 0) {
                r += QStringView(t_).mid(pos_);
                pos_ = t_.size();
                return r;
            }
            r += QStringView(t_).mid(pos_, k - pos_);
            if (t_[k] == aspa) {
                pos_ = k + 1;
                return r;
            }
            if (k + 1 >= t_.size()) {
                r += u'\\';
                pos_ = k + 1;
                return r;
            }
            const QChar e = t_[k + 1];
            pos_ = k + 2;
            switch (e.unicode()) {
            case u'"': r += u'"'; break;
            case u'\'': r += u'\''; break;
            case u'/': r += u'/'; break;
            case u'\\': r += u'\\'; break;
            case u'b': r += QChar(0x08); break;
            case u'f': r += QChar(0x0C); break;
            case u'n': r += u'\n'; break;
            case u'r': r += u'\r'; break;
            case u't': r += u'\t'; break;
            case u'u': {
                int n = 0;
                char16_t codigo = 0;
                while (n < 4 && pos_ + n < t_.size()) {
                    const int h = hex(t_[pos_ + n]);
                    if (h < 0) break;
                    codigo = char16_t(codigo * 16 + h);
                    ++n;
                }
                if (n == 0) r += QStringLiteral("\\u");
                else r += QChar(codigo);
                pos_ += n;
                break;
            }
            default:
                r += u'\\';
                r += e;
            }
        }
    }

    static int hex(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        return -1;
    }

    Valor lerNumero()
    {
        static const QString numeros = QStringLiteral("+-0123456789.eE");
        const std::u16string_view t(reinterpret_cast<const char16_t*>(t_.constData()), size_t(t_.size()));
        const size_t f = t.find_first_not_of(reinterpret_cast<const char16_t*>(numeros.constData()), size_t(pos_), size_t(numeros.size()));
        const qsizetype k = f == std::u16string_view::npos ? t_.size() : qsizetype(f);
        const QString n = t_.mid(pos_, k - pos_);
        pos_ = k;
        static const QRegularExpression valido(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        Valor v;
        if (!valido.match(n).hasMatch()) {
            v.tipo = Valor::Inteiro16;
            return v;
        }
        bool ok = false;
        if (!n.contains(u'.') && !n.contains(u'e', Qt::CaseInsensitive)) {
            const qint32 i = n.toInt(&ok);
            if (ok) {
                v.tipo = Valor::Inteiro32;
                v.i = i;
                return v;
            }
        }
        const double d = n.toDouble(&ok);
        if (!ok || std::isinf(d)) throw ErroJSON(QStringLiteral("Capacidade excedida"));
        v.tipo = Valor::Duplo;
        v.d = d;
        return v;
    }

    const QString& t_;
    qsizetype pos_ = 0;
    bool fim_ = false;
    int nivel_ = 0;
};

} // namespace

Valor LerJSON(const QString& texto) { return Leitor(texto).le(); }

bool EDicionario(const Valor& v) { return v.tipo == Valor::Dic && v.dic; }

} // namespace JSON
