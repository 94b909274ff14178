/*
 * Builds the fixed set of highlighters. Each make call creates one TQNHighlighter owned by parent
 * and gives it one attribute per AttrDef, with the lexer styles that attribute colours, seeding
 * each attribute's look from the built-in theme table. Highlighters whose lexer is chosen by name
 * then get a lexer name and keyword sets, and Go also gets a lexer property; the resource
 * highlighter gets keywords for its own lexer kind. CreateHighlighters adds them in a fixed order,
 * then appendFreeSoftwareHighlighters puts the later languages at the end.
 */
#include "filetypes/QNAttributes.h"
#include "filetypes/QNCustomLexers.h"
#include "filetypes/QNHighlighter.h"

#include <initializer_list>

// The highlighters of the command module: language names, the lexer behind each
// and how the attribute names that themes use map onto the lexer's styles.

namespace {

// One row of the tables below: the attribute's theme name, the style numbers of the highlighter's
// lexer that it colours, and a look of its own.
struct AttrDef {
    const char *name;
    // An empty list, as in every attribute of General, colours nothing, so AttributeOfStyle never
    // returns that attribute.
    std::initializer_list<int> styles;
    // The look of a name the built-in theme does not list.
    TColor fg = clNone;
    // Same bits as THighlighterAttribute::Style; 0 means plain.
    int style = 0;
};

// Each highlighter is a QObject child of parent, so deleting parent deletes it; the lists it is
// put in only hold the pointer.
TQNHighlighter *make(QObject *parent, const char *language, TLexerKind kind, std::initializer_list<AttrDef> attrs)
{
    // A function-local static: built on the first call and shared by every later one.
    static const TQNAttributeItems defaults = DefaultAttributeTable();
    auto *h = new TQNHighlighter(QString::fromLatin1(language), kind, parent);
    // Attributes keep the table's order, which is the order AttributeOfStyle searches, so a style
    // listed under two attributes goes to the earlier one.
    for (const AttrDef &d : attrs) {
        THighlighterAttribute a;
        a.Name = QString::fromLatin1(d.name);
        a.Styles = QList<int>(d.styles);
        // These values from the AttrDef survive only when the theme table has no item of this
        // name; Background has no AttrDef value and then stays clNone.
        a.Foreground = d.fg;
        a.Style = d.style;
        // Each attribute starts with the built-in theme's look for its name.
        for (const TQNAttributeItem &item : defaults)
            if (item.Name == a.Name) {
                // A matching theme item replaces all three fields; the loop does not stop at the
                // first match, so with several items of one name the last one wins.
                a.Background = item.Background;
                a.Foreground = item.Foreground;
                a.Style = item.IntegerStyle;
            }
        h->Attributes.append(a);
    }
    return h;
}

// Each keyword list is one space-separated string and becomes one entry of Keywords, whose
// position is the set number the lexer gets; this list is set 0 of Visual Basic.
const char kVBKeywords[] =
    "and as boolean byref byte byval call case class const currency date declare dim do double each else elseif "
    "empty end enum erase error event exit explicit false for friend function get global gosub goto if implements "
    "in integer is let lib like long loop me mod new next not nothing null object on option optional or paramarray "
    "preserve private property public raiseevent redim rem resume return select set single static step stop string "
    "sub then to true type typeof until variant wend while with withevents xor";

// The shorter word list of the VBScript highlighter, its only keyword set.
const char kVBScriptKeywords[] =
    "and call case class const dim do each else elseif empty end erase error execute exit explicit false for "
    "function get if in is let loop me mod new next not nothing null on option or private property public "
    "randomize redim rem resume select set step sub then to true until wend while with xor";

// The assembler's five lists are sets 0 to 4 in the order assigned below: instructions,
// floating-point instructions, registers, directives, then operand words.
const char kAsmCpu[] =
    "aaa aad aam aas adc add and bound bsf bsr bswap bt btc btr bts call cbw cdq clc cld cli cmc cmp cmps cmpsb "
    "cmpsd cmpsw cmpxchg cpuid cwd cwde daa das dec div enter hlt idiv imul in inc ins int into iret iretd ja jae "
    "jb jbe jc jcxz je jecxz jg jge jl jle jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp "
    "jpe jpo js jz lahf lds lea leave les lfs lgs lods lodsb lodsd lodsw loop loope loopne loopnz loopz lss mov "
    "movs movsb movsd movsw movsx movzx mul neg nop not or out outs pop popa popad popf popfd push pusha pushad "
    "pushf pushfd rcl rcr rep repe repne repnz repz ret retf retn rol ror sahf sal sar sbb scas scasb scasd scasw "
    "seta setae setb setbe setc sete setg setge setl setle setna setnb setnc setne setnz setz shl shld shr shrd "
    "stc std sti stos stosb stosd stosw sub syscall test wait xadd xchg xlat xlatb xor";
const char kAsmFpu[] =
    "f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcom fcomp fcompp fcos fdecstp fdiv fdivp fdivr fdivrp ffree "
    "fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub fisubr fld fld1 fldcw fldenv fldl2e "
    "fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnclex fninit fnop fnsave fnstcw fnstenv fnstsw fpatan fprem "
    "fprem1 fptan frndint frstor fsave fscale fsin fsincos fsqrt fst fstcw fstenv fstp fstsw fsub fsubp fsubr "
    "fsubrp ftst fucom fucomp fucompp fwait fxam fxch fxtract fyl2x fyl2xp1";
const char kAsmRegisters[] =
    "ah al ax bh bl bp bx ch cl cs cx dh di dl ds dx eax ebp ebx ecx edi edx es esi esp fs gs r10 r11 r12 r13 r14 "
    "r15 r8 r9 rax rbp rbx rcx rdi rdx rsi rsp si sp ss st";
const char kAsmDirectives[] =
    ".186 .286 .386 .486 .586 .code .const .data .data? .model .stack align assume bits byte db dd dq dt dw dword "
    "else end endif endm endp ends equ extern externdef global if ifdef ifndef include label local macro proc ptr "
    "public qword section segment struc struct tbyte times word";
const char kAsmOperands[] = "far near offset seg short type flat stdcall c pascal";

// Inno lists become sets 0 to 4 in the order sections, setup keywords, entry parameters,
// preprocessor words, then Pascal words.
const char kInnoSections[] =
    "code components custommessages dirs files icons ini installdelete langoptions languages messages registry run "
    "setup tasks types uninstalldelete uninstallrun";
const char kInnoKeywords[] =
    "allownoicons alwaysrestart appcopyright appid appname apppublisher apppublisherurl appsupporturl "
    "appupdatesurl appvername appversion architecturesallowed architecturesinstallin64bitmode changesassociations "
    "compression createappdir defaultdirname defaultgroupname disableprogramgrouppage infoafterfile "
    "infobeforefile licensefile minversion outputbasefilename outputdir privilegesrequired setupiconfile "
    "solidcompression sourcedir uninstallable uninstalldisplayicon versioninfoversion wizardimagefile wizardstyle";
const char kInnoParameters[] =
    "afterinstall attribs beforeinstall check components description destdir destname excludes extradiskspacerequired "
    "filename flags fontinstall groupdescription iconfilename iconindex languages messagesfile minversion name "
    "onlybelowversion parameters permissions root runonceid source statusmsg subkey tasks type types valuedata "
    "valuename valuetype workingdir";
const char kInnoPreprocessor[] =
    "append define dim elif else emit endif endsub error expr file for if ifdef ifexist ifndef ifnexist include "
    "insert pragma sub undef";
const char kInnoPascal[] =
    "and array begin boolean break case const continue do downto else end except exit false finally for function "
    "if integer not of or procedure program record repeat string then to true try type until uses var while with";

// Written upper case, unlike the other lists; it is the resource highlighter's single keyword set.
const char kRCKeywords[] =
    "ACCELERATORS ALT AUTO3STATE AUTOCHECKBOX AUTORADIOBUTTON BEGIN BITMAP BLOCK CAPTION CHARACTERISTICS CHECKBOX "
    "CLASS COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON DIALOG DIALOGEX DISCARDABLE EDITTEXT END EXSTYLE FILEFLAGS "
    "FILEFLAGSMASK FILEOS FILESUBTYPE FILETYPE FILEVERSION FIXED FONT GRAYED GROUPBOX HELP ICON IMPURE INACTIVE "
    "LANGUAGE LISTBOX LOADONCALL LTEXT MENU MENUBARBREAK MENUBREAK MENUEX MENUITEM MESSAGETABLE MOVEABLE NOINVERT "
    "NOT POPUP PRELOAD PRODUCTVERSION PURE PUSHBOX PUSHBUTTON RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR SHIFT "
    "STATE3 STRINGTABLE STYLE TEXTINCLUDE VALUE VERSION VERSIONINFO VIRTKEY";

// Set 0 of Rust; the next list, of built-in and common library types, is set 1.
const char kRustKeywords[] =
    "abstract as async await become box break const continue crate do dyn else enum extern false final fn for if "
    "impl in let loop macro match mod move mut override priv pub ref return self Self static struct super trait "
    "true try type typeof union unsafe unsized use virtual where while yield";
const char kRustTypes[] =
    "bool char f32 f64 i8 i16 i32 i64 i128 isize str u8 u16 u32 u64 u128 usize Box Option Result String Vec";

// Set 0 of Go; the predeclared names below, built-in types and functions such as len and append,
// are set 1.
const char kGoKeywords[] =
    "break case chan const continue default defer else fallthrough for func go goto if import interface map "
    "package range return select struct switch type var";
const char kGoPredeclared[] =
    "any append bool byte cap clear close comparable complex complex128 complex64 copy delete error false float32 "
    "float64 imag int int16 int32 int64 int8 iota len make max min new nil panic print println real recover rune "
    "string true uint uint16 uint32 uint64 uint8 uintptr";

// Printable ASCII, DEL and (through the control's own Unicode classes) Cyrillic letters.
QByteArray generalWordChars()
{
    QByteArray chars;
    // Runs from '!' to 0x7F inclusive, which is 95 characters; the space (0x20) and the control
    // characters below it are left out, so they are not word characters.
    for (int c = '!'; c <= 0x7F; ++c)
        chars.append(char(c));
    return chars;
}

// Languages of the free-software desktop, after the original set so that its
// names and order stay as they were.
void appendFreeSoftwareHighlighters(QObject *parent, QList<TQNHighlighter *> &list)
{
    using K = TLexerKind;
    // Several styles may share one attribute, as String does here with five; a style in no list
    // has no attribute.
    list << make(parent, "Shell Script", K::Bash,
                 {{"Space", {0}}, {"Syntax Error", {1}}, {"Comment", {2}}, {"Number", {3}}, {"Reserved Word", {4}},
                  {"String", {5, 6, 11, 12, 13}}, {"Symbol", {7}}, {"Identifier", {8}}, {"Variable", {9, 10}}});
    list << make(parent, "Makefile", K::Makefile,
                 {{"Space", {0}}, {"Comment", {1}}, {"Preprocessor", {2}}, {"Variable", {3}}, {"Symbol", {4}},
                  {"Key", {5}}, {"Syntax Error", {9}}});
    list << make(parent, "CMake", K::CMake,
                 {{"Space", {0}}, {"Comment", {1}}, {"String", {2, 3, 4}}, {"Function", {5}}, {"Key", {6}},
                  {"Variable", {7, 13}}, {"Reserved Word", {8, 9, 10, 11, 12}}, {"Number", {14}}});
    list << make(parent, "Markdown", K::Markdown,
                 {{"Text", {0}}, {"Symbol", {1, 12, 13, 14, 17}}, {"Key", {2, 3}}, {"Documentation", {4, 5}},
                  {"Section", {6, 7, 8, 9, 10, 11}}, {"Comment", {15}}, {"Value", {18}}, {"String", {19, 20, 21}}});
    list << make(parent, "JSON", K::Json,
                 {{"Space", {0}}, {"Number", {1}}, {"String", {2, 5}}, {"Property", {4}}, {"Comment", {6, 7}},
                  {"Symbol", {8}}, {"Value", {9, 10}}, {"Reserved Word", {11, 12}}, {"Syntax Error", {3, 13}}});
    list << make(parent, "YAML", K::Yaml,
                 {{"Text", {0}}, {"Comment", {1}}, {"Key", {2}}, {"Reserved Word", {3}}, {"Number", {4}},
                  {"Variable", {5}}, {"Section", {6}}, {"Symbol", {7, 9}}, {"Syntax Error", {8}}});
    // Only these three attributes bring their own colours (red, green and navy), and those apply
    // only when the theme table has no item of these names.
    list << make(parent, "Diff", K::Diff,
                 {{"Text", {0}}, {"Comment", {1}}, {"Reserved Word", {2}}, {"Section", {3}}, {"Directive", {4}},
                  {"Removed Line", {5, 10, 11}, clRed}, {"Added Line", {6, 8, 9}, clGreen},
                  {"Changed Line", {7}, clNavy}});
    list << make(parent, "Lua", K::Lua,
                 {{"Space", {0}}, {"Comment", {1, 2}}, {"Number", {4}}, {"Reserved Word", {5}},
                  {"String", {6, 7, 8, 12}}, {"Preprocessor", {9}}, {"Symbol", {10}}, {"Identifier", {11, 20}},
                  {"Function", {13, 14, 15}}});
    // With the Named kind, the style numbers belong to the lexer named by ScintillaLexer, which is
    // set right after make.
    TQNHighlighter *rust = make(parent, "Rust", K::Named,
                                {{"Space", {0}}, {"Comment", {1, 2}}, {"Documentation", {3, 4}}, {"Number", {5}},
                                 {"Reserved Word", {6}}, {"Data Type", {7}}, {"String", {13, 14, 21, 22}},
                                 {"Character", {15, 23}}, {"Symbol", {16}}, {"Identifier", {17}},
                                 {"Variable", {18}}, {"Preprocessor", {19}}, {"Syntax Error", {20}}});
    rust->ScintillaLexer = "rust";
    rust->Keywords = {kRustKeywords, kRustTypes};
    list << rust;
    // The C family's lexer, with Go's words and its back-quoted raw strings.
    TQNHighlighter *go = make(parent, "Go", K::Named,
                              {{"Space", {0}}, {"Comment", {1, 2, 3, 15, 17, 18}}, {"Number", {4}},
                               {"Reserved Word", {5}}, {"Data Type", {16}}, {"String", {6, 12, 20}},
                               {"Character", {7}}, {"Symbol", {10}}, {"Identifier", {11}}});
    go->ScintillaLexer = "cpp";
    go->Keywords = {kGoKeywords, kGoPredeclared};
    // Pairs of byte strings, a setting's name and its value, handed to the named lexer.
    go->LexerProperties = {{"lexer.cpp.backquoted.strings", "1"}};
    list << go;
}

} // namespace

QList<TQNHighlighter *> CreateHighlighters(QObject *parent)
{
    using K = TLexerKind;
    // The order is fixed: C/C++ at index 0, Fortran at 1 and General at 2, with the free-software
    // languages after Resource.
    QList<TQNHighlighter *> list;

    // Lexer styles of the C family (cpp lexer).
    list << make(parent, "C/C++", K::Cpp,
                 {{"Comment", {1, 2, 3, 15, 17, 18, 23, 24}}, {"Identifier", {11, 19}}, {"Number", {4}},
                  {"Preprocessor", {9}}, {"Reserved Word", {5, 16}}, {"Space", {0}},
                  {"String", {6, 12, 13, 20, 21, 22, 27}}, {"Character", {7}}, {"Symbol", {10}}});
    list << make(parent, "Fortran", K::Fortran,
                 {{"Comment", {1}}, {"Identifier", {7, 13, 14}}, {"Number", {2}}, {"Reserved Word", {8, 9, 10}},
                  {"Preprocessor", {11}}, {"Space", {0}}, {"String", {3, 4, 5}}, {"Symbol", {6, 12}}});
    // Kind None colours nothing and no attribute lists a style, so AttributeOfStyle returns -1 for
    // every style; the attributes still carry the theme's look.
    TQNHighlighter *general =
        make(parent, "General", K::None,
             {{"Comment", {}}, {"Identifier", {}}, {"Reserved Word", {}}, {"Number", {}}, {"Preprocessor", {}},
              {"Space", {}}, {"String", {}}, {"Symbol", {}}});
    // Only General sets WordChars; every other highlighter here keeps the lexer's own word
    // characters.
    general->WordChars = generalWordChars();
    list << general;
    list << make(parent, "Java", K::Java,
                 {{"Comment", {1, 2}}, {"Documentation", {3, 15, 17, 18}}, {"Identifier", {11, 19}},
                  {"Number", {4}}, {"Reserved Word", {5, 16}}, {"Space", {0}}, {"String", {6, 7, 12}},
                  {"Symbol", {10}}});
    list << make(parent, "Object Pascal", K::Pascal,
                 {{"Assembler", {14}}, {"Comment", {2, 3, 4}}, {"Directive", {5, 6}}, {"Identifier", {1}},
                  {"Number", {7}}, {"Hexadecimal", {8}}, {"Reserved Word", {9}}, {"Space", {0}},
                  {"String", {10, 11}}, {"Character", {12}}, {"Symbol", {13}}});
    // Named lexer "vb" with one keyword set. MS VBScript below uses "vbscript", a shorter word
    // list and a subset of these style numbers for each of its attributes.
    TQNHighlighter *vb = make(parent, "Visual Basic", K::Named,
                              {{"Comment", {1, 19}}, {"Identifier", {7, 15}}, {"Number", {2, 8, 17, 18}},
                               {"Preprocessor", {5}}, {"Reserved Word", {3, 10, 11, 12}}, {"Space", {0}},
                               {"String", {4, 9}}, {"Symbol", {6}}});
    vb->ScintillaLexer = "vb";
    vb->Keywords = {kVBKeywords};
    list << vb;
    // Key gathers nine styles; Property and Undefined Property are separate attributes, so a theme
    // can colour them apart.
    list << make(parent, "Cascading Style Sheet", K::CSS,
                 {{"Comment", {9}}, {"Property", {6, 15, 17, 19}}, {"Undefined Property", {7}}, {"Value", {8}},
                  {"Key", {1, 2, 3, 4, 10, 16, 18, 20, 21}}, {"Reserved Word", {11, 12, 22}}, {"Space", {0}},
                  {"String", {13, 14}}, {"Symbol", {5}}, {"Variable", {23}}});
    // AttributeOfStyle only asks whether a list contains a style, so unsorted lists such as Value
    // here or PHP's Comment work as well as sorted ones.
    list << make(parent, "HTML", K::HTML,
                 {{"Comment", {9, 20, 29, 42, 43, 44}}, {"Escape Ampersand", {10, 28}}, {"Identifier", {3, 46}},
                  {"Reserved Word", {1, 47}}, {"Unknown Word", {2, 4}}, {"Symbol", {8, 11, 12, 13, 50}},
                  {"Text", {0}}, {"Value", {5, 6, 7, 19, 48, 49, 45}}, {"Preprocessor", {21, 22, 23, 31}}});
    list << make(parent, "JavaScript", K::JavaScript,
                 {{"Comment", {1, 2, 3, 15, 17, 18}}, {"Identifier", {11}}, {"Number", {4}},
                  {"Reserved Word", {5}}, {"Non-reserved Keyword", {16, 19}}, {"Space", {0}},
                  {"String", {6, 7, 12, 14, 20}}, {"Symbol", {10}}});
    // Style numbers of this lexer kind go above 100, next to a few low ones; they are matched the
    // same way as any other.
    list << make(parent, "PHP", K::Php,
                 {{"Comment", {124, 125, 9}}, {"Identifier", {118}}, {"Number", {122}}, {"Reserved Word", {121}},
                  {"String", {119, 120}}, {"Symbol", {127, 18}}, {"Variable", {123, 126}}, {"Space", {0}},
                  {"Key", {1}}});
    TQNHighlighter *vbs = make(parent, "MS VBScript", K::Named,
                               {{"Comment", {1, 19}}, {"Identifier", {7}}, {"Number", {2, 8, 17}},
                                {"Reserved Word", {3, 10}}, {"Space", {0}}, {"String", {4, 9}}, {"Symbol", {6}}});
    vbs->ScintillaLexer = "vbscript";
    vbs->Keywords = {kVBScriptKeywords};
    list << vbs;
    // Names such as "Element Name" and "CDATA Section" get a theme look only when the theme table
    // has items of those names; otherwise they stay clNone and plain.
    list << make(parent, "XML", K::XML,
                 {{"Element Name", {1, 2}}, {"Attribute Name", {3, 4}}, {"Attribute Value", {5, 6, 7, 19}},
                  {"Comment", {9}}, {"CDATA Section", {17}}, {"DOCTYPE Section", {21, 22, 23, 24, 25, 31}},
                  {"Entity Reference", {10, 28}}, {"Processing Instruction", {12, 13}}, {"Symbol", {8, 11}},
                  {"Text", {0}}});
    list << make(parent, "MS-DOS Batch", K::Batch,
                 {{"Comment", {1}}, {"Key", {2}}, {"Identifier", {3, 5}}, {"Variable", {6}}, {"Symbol", {4, 7}},
                  {"Space", {0}}});
    // String lists twenty styles, the longest list in these tables.
    list << make(parent, "Perl", K::Perl,
                 {{"Comment", {2, 3, 31}}, {"Identifier", {11, 15}}, {"Number", {4}}, {"Reserved Word", {5}},
                  {"String", {6, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 43, 57, 61, 62, 64, 65, 66}},
                  {"Symbol", {10}}, {"Variable", {12, 13, 14}}, {"Space", {0}}, {"Syntax Error", {1}},
                  {"Pragma", {40}}});
    list << make(parent, "Python", K::Python,
                 {{"Comment", {1, 12}}, {"Documentation", {6, 7, 18, 19}}, {"Identifier", {11, 8, 9}},
                  {"Number", {2}}, {"Reserved Word", {5}}, {"Non-reserved Keyword", {14}},
                  {"Preprocessor", {15}}, {"Space", {0}}, {"String", {3, 4, 16, 17}}, {"Symbol", {10}},
                  {"Syntax Error", {13}}});
    list << make(parent, "SQL", K::SQL,
                 {{"Comment", {1, 2, 3, 13, 15, 17, 18}}, {"Identifier", {11}}, {"Delimited Identifier", {23}},
                  {"Number", {4}}, {"Reserved Word", {5}}, {"SQL*Plus Command", {8, 9}}, {"Space", {0}},
                  {"String", {6, 7}}, {"Symbol", {10, 24}}});
    TQNHighlighter *asmH = make(parent, "x86 Assembly", K::Named,
                                {{"Comment", {1, 11, 15}}, {"Identifier", {5, 8}}, {"Number", {2}},
                                 {"Reserved Word", {6, 7, 9, 10, 14}}, {"Space", {0}}, {"String", {3, 12, 13}},
                                 {"Symbol", {4}}});
    // The five sets go to the lexer in the order of kAsmCpu through kAsmOperands.
    asmH->ScintillaLexer = "asm";
    asmH->Keywords = {kAsmCpu, kAsmFpu, kAsmRegisters, kAsmDirectives, kAsmOperands};
    list << asmH;
    // The form-file and grammar highlighters name their styles with the custom lexers' constants
    // rather than numbers, so these tables follow those constants.
    list << make(parent, "Borland Forms", K::Dfm,
                 {{"Comment", {dfmComment}}, {"Identifier", {dfmIdentifier}}, {"Key", {dfmKey}},
                  {"Number", {dfmNumber}}, {"Space", {dfmSpace}}, {"String", {dfmString}}, {"Symbol", {dfmSymbol}}});
    // Uses the Properties lexer kind; Text is listed apart from Space, unlike most tables.
    list << make(parent, "INI", K::Properties,
                 {{"Comment", {1}}, {"Section", {2}}, {"Key", {5}}, {"Symbol", {3}}, {"Value", {4}}, {"Text", {0}}});
    TQNHighlighter *inno = make(parent, "Inno Setup Script", K::Named,
                                {{"Comment", {1, 7}}, {"Reserved Word", {2, 8, 9}}, {"Key", {3}}, {"Section", {4}},
                                 {"Directive", {5}}, {"Variable", {6}}, {"Identifier", {12}},
                                 {"String", {10, 11}}, {"Space", {0}}});
    // Named lexer "inno" with the five Inno lists as sets 0 to 4.
    inno->ScintillaLexer = "inno";
    inno->Keywords = {kInnoSections, kInnoKeywords, kInnoParameters, kInnoPreprocessor, kInnoPascal};
    list << inno;
    // The only table with a Terminator attribute.
    list << make(parent, "SynGen Msg", K::Msg,
                 {{"Comment", {msgComment}}, {"Identifier", {msgIdentifier}}, {"Key", {msgKey}},
                  {"Space", {msgSpace}}, {"String", {msgString}}, {"Symbol", {msgSymbol}},
                  {"Terminator", {msgTerminator}}});
    // Same attribute names as C/C++, with its own kind and a shorter Comment list.
    list << make(parent, "C#", K::CSharp,
                 {{"Comment", {1, 2, 3, 15, 17, 18}}, {"Identifier", {11, 19}}, {"Number", {4}},
                  {"Preprocessor", {9}}, {"Reserved Word", {5, 16}}, {"Space", {0}},
                  {"String", {6, 7, 12, 13, 21}}, {"Symbol", {10}}});
    TQNHighlighter *rc = make(parent, "Resource", K::Resource,
                              {{"Comment", {1, 2, 3, 15}}, {"Directive", {9}}, {"Identifier", {11}},
                               {"Number", {4}}, {"Reserved Word", {5}}, {"Space", {0}}, {"String", {6, 7, 12}},
                               {"Symbol", {10}}});
    // The kind is Resource rather than Named, so ScintillaLexer stays empty and only the keyword
    // set is added.
    rc->Keywords = {kRCKeywords};
    list << rc;
    // The free-software languages follow Resource, so the returned list ends with Rust and then
    // Go.
    appendFreeSoftwareHighlighters(parent, list);
    return list;
}
