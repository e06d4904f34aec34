// FIAttribute: text forms, numeric readings, comparison rules, appending, conversion, stval.
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "XelUtils.h"
#include "support/AllocationCounter.h"

namespace {

// NaN and infinity feed the edge cases: NaN reads as int 0, equals itself in compare and sorts
// below every number and literal shown.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds an FT_TEXT value from a string, so text-kind cases carry the same bytes as their
// FT_STRING counterparts.
FIAttribute Text(const char* s) {
  FIAttribute v(s);
  v.ChangeType(FIAttribute::FT_TEXT);
  return v;
}

// Each case pairs a constructor with the kind it must give and its text form; a null char pointer
// gives a null value, not an empty string.
TEST(FIAttributeTest, TypesAndTextForms) {
  struct Case {
    const char* label;
    FIAttribute value;
    FIAttribute::FT_TYPE type;
    const char* text;
  };
  // Real text forms keep twelve significant digits: 1/3 gives 0.333333333333, and 0.1 + 0.2,
  // stored as 0.30000000000000004, prints as 0.3; whole reals drop the point, as 2.0 gives 2.
  const Case cases[] = {
      {"null", FIAttribute(), FIAttribute::FT_NULL, ""},
      {"null pointer", FIAttribute(static_cast<const char*>(nullptr)), FIAttribute::FT_NULL, ""},
      {"zero", FIAttribute(0), FIAttribute::FT_INT, "0"},
      {"int min", FIAttribute(INT_MIN), FIAttribute::FT_INT, "-2147483648"},
      {"real", FIAttribute(3.5), FIAttribute::FT_REAL, "3.5"},
      {"twelve digits", FIAttribute(1.0 / 3.0), FIAttribute::FT_REAL, "0.333333333333"},
      {"rounded sum", FIAttribute(0.1 + 0.2), FIAttribute::FT_REAL, "0.3"},
      {"large real", FIAttribute(1e20), FIAttribute::FT_REAL, "1e+20"},
      {"longest real", FIAttribute(-1.23456789012e-300), FIAttribute::FT_REAL,
       "-1.23456789012e-300"},
      {"whole real", FIAttribute(2.0), FIAttribute::FT_REAL, "2"},
      {"infinity", FIAttribute(-kInf), FIAttribute::FT_REAL, "-inf"},
      {"string", FIAttribute("abc"), FIAttribute::FT_STRING, "abc"},
      {"std::string", FIAttribute(std::string("x y")), FIAttribute::FT_STRING, "x y"},
      {"empty string", FIAttribute(""), FIAttribute::FT_STRING, ""},
      {"text", Text("t"), FIAttribute::FT_TEXT, "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.GetType(), c.type);
    EXPECT_EQ(c.value.IsNull(), c.type == FIAttribute::FT_NULL);
    EXPECT_STREQ(c.value.c_str(), c.text);
    // stvallen must agree with the length of c_str for every kind, null included.
    EXPECT_EQ(c.value.stvallen(), static_cast<int>(std::strlen(c.text)));
  }
}

TEST(FIAttributeTest, NumericReadings) {
  struct Case {
    const char* label;
    FIAttribute value;
    int ival;
    double dval;
  };
  // ival truncates toward zero and clamps to the int range: 2.9 gives 2, -2.9 gives -2, 1e300
  // gives INT_MAX. Text is read only when all of it, blanks around it aside, is one number;
  // "12abc", "- 1" and "0x10" all read as 0.
  const Case cases[] = {
      {"null", FIAttribute(), 0, 0.0},
      {"int", FIAttribute(-17), -17, -17.0},
      {"real truncates", FIAttribute(2.9), 2, 2.9},
      {"negative real truncates", FIAttribute(-2.9), -2, -2.9},
      {"huge real clamps", FIAttribute(1e300), INT_MAX, 1e300},
      {"tiny real clamps", FIAttribute(-1e300), INT_MIN, -1e300},
      {"whole text", FIAttribute("42"), 42, 42.0},
      {"blanks and sign", FIAttribute(" \t-7 "), -7, -7.0},
      {"plus sign", FIAttribute("+5"), 5, 5.0},
      {"real text", FIAttribute("3.9"), 3, 3.9},
      {"negative real text", FIAttribute("-3.9"), -3, -3.9},
      {"exponent", FIAttribute("1e3"), 1000, 1000.0},
      {"beyond int", FIAttribute("99999999999"), INT_MAX, 99999999999.0},
      {"beyond long long", FIAttribute("-99999999999999999999999"), INT_MIN, -1e23},
      {"word", FIAttribute("abc"), 0, 0.0},
      {"digits then word", FIAttribute("12abc"), 0, 0.0},
      {"empty", FIAttribute(""), 0, 0.0},
      {"sign only", FIAttribute("-"), 0, 0.0},
      {"two signs", FIAttribute("+-1"), 0, 0.0},
      {"blank inside", FIAttribute("- 1"), 0, 0.0},
      {"hex is no number", FIAttribute("0x10"), 0, 0.0},
      {"text kind", Text("8"), 8, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.ival(), c.ival);
    EXPECT_DOUBLE_EQ(c.value.dval(), c.dval);
  }
  // Kept out of the table because EXPECT_DOUBLE_EQ cannot match NaN: NaN reads as int 0, an
  // overflowing literal reads as infinity, and the text nan reads as NaN.
  EXPECT_EQ(FIAttribute(kNan).ival(), 0);
  EXPECT_EQ(FIAttribute("1e999").dval(), kInf);
  EXPECT_TRUE(std::isnan(FIAttribute("nan").dval()));
  EXPECT_EQ(FIAttribute("nan").ival(), 0);
}

TEST(FIAttributeTest, CompareFollowsTheDocumentedRules) {
  struct Case {
    const char* label;
    FIAttribute a;
    FIAttribute b;
    int sign;  // of a.compare(b)
  };
  // Numbers meet text numerically only when the text is a whole-number literal: 10 beats "9", but
  // "10" sorts before "9" as bytes, and 3 sorts before "3.0" as the prefix text "3". Null sorts
  // before 0 and before empty text.
  const Case cases[] = {
      {"null equals null", FIAttribute(), FIAttribute(), 0},
      {"null before zero", FIAttribute(), FIAttribute(0), -1},
      {"null before empty text", FIAttribute(), FIAttribute(""), -1},
      {"int equals real", FIAttribute(1), FIAttribute(1.0), 0},
      {"int below real", FIAttribute(1), FIAttribute(1.5), -1},
      {"int above real", FIAttribute(2), FIAttribute(1.5), 1},
      {"int order", FIAttribute(-3), FIAttribute(2), -1},
      {"nan equals nan", FIAttribute(kNan), FIAttribute(kNan), 0},
      {"nan below every number", FIAttribute(kNan), FIAttribute(-kInf), -1},
      {"number and whole text numerically", FIAttribute(10), FIAttribute("9"), 1},
      {"texts byte-wise", FIAttribute("10"), FIAttribute("9"), -1},
      {"blanks around the literal", FIAttribute(10), FIAttribute(" 10 "), 0},
      {"real against whole text", FIAttribute(1.5), FIAttribute("2"), -1},
      {"literal beyond int", FIAttribute(INT_MAX), FIAttribute("99999999999"), -1},
      // Exactly, however long the literal and however large the real.
      {"real equals a literal beyond long long", FIAttribute(1e20),
       FIAttribute("100000000000000000000"), 0},
      {"real below a larger long literal", FIAttribute(1e20), FIAttribute("200000000000000000000"), -1},
      {"real above a smaller long literal", FIAttribute(1e20), FIAttribute("99999999999999999999"), 1},
      {"negative real above a longer literal", FIAttribute(-1e20),
       FIAttribute("-200000000000000000000"), 1},
      {"real above a long literal of the other sign", FIAttribute(-1e20),
       FIAttribute("-000000000000000000000000001"), -1},
      {"real beyond 2^53 against its neighbour", FIAttribute(9007199254740992.0),
       FIAttribute("9007199254740993"), -1},
      {"real at 2^63 against LLONG_MAX", FIAttribute(9223372036854775808.0),
       FIAttribute("9223372036854775807"), 1},
      {"fraction decides", FIAttribute(-2.5), FIAttribute("-2"), -1},
      {"int against a very long literal", FIAttribute(INT_MIN),
       FIAttribute("-1000000000000000000000"), 1},
      {"infinity above every literal", FIAttribute(kInf), FIAttribute("1" + std::string(400, '0')), 1},
      {"nan below every literal", FIAttribute(kNan), FIAttribute("-1" + std::string(400, '0')), -1},
      {"zero literal with a sign", FIAttribute(0.0), FIAttribute("-0"), 0},
      {"real text compares as text", FIAttribute(3), FIAttribute("3.0"), -1},
      {"word compares as text", FIAttribute(5), FIAttribute("abc"), -1},
      {"number and empty text", FIAttribute(0), FIAttribute(""), 1},
      {"texts", FIAttribute("abc"), FIAttribute("abd"), -1},
      {"prefix first", FIAttribute("ab"), FIAttribute("abc"), -1},
      {"unsigned bytes", FIAttribute("\xE9"), FIAttribute("z"), 1},
      {"string equals text of same bytes", FIAttribute("same"), Text("same"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The long-literal cases need an exact comparison: converting the literal to double would make
    // 2^53 equal to "9007199254740993" and 2^63 equal to LLONG_MAX, while the table expects -1 and
    // 1.
    const int forward = c.a.compare(c.b);
    const int backward = c.b.compare(c.a);
    // Only the sign counts, folded to -1, 0 or 1 by (x > 0) - (x < 0), so 17 gives 1; the backward
    // call must give the opposite sign, proving antisymmetry.
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
  }
}

TEST(FIAttributeTest, CopyAndCompareOfNumbersAndTextsDoNotAllocate) {
  const FIAttribute number(12345.678);
  const FIAttribute integer(7);
  const std::string long1(200, 'x');
  const std::string long2 = long1 + "y";
  const FIAttribute text1(long1);
  const FIAttribute text2(long2);
  (void)number.c_str();  // a filled text-form buffer must not make copies allocate

  // The watch starts after the values exist and after c_str has filled number's cached text form,
  // so only copying, moving and comparing are measured.
  testsupport::AllocationWatch watch;
  FIAttribute copy(number);
  FIAttribute other;
  other = integer;
  FIAttribute moved(std::move(copy));
  int sum = 0;
  sum += number.compare(integer) + integer.compare(number) + moved.compare(number);
  sum += text1.compare(text2) + text2.compare(text1);
  // Mixed comparisons, including an int against a literal with a leading blank, must also run
  // without heap use.
  sum += integer.compare(text1) + FIAttribute(5).compare(FIAttribute(" 5"));
  EXPECT_EQ(watch.Made(), 0u);
  EXPECT_NE(sum, 12345);  // keeps the comparisons from being optimised away
  EXPECT_STREQ(moved.c_str(), "12345.678");
  // Moving leaves the source null rather than holding a copy.
  EXPECT_TRUE(copy.IsNull());

  // The watch does see allocations the library makes: a long text is copied onto the heap.
  testsupport::AllocationWatch control;
  // Expecting at least one allocation rather than exactly one leaves the library free in how it
  // stores the copy.
  const FIAttribute longCopy(text1);
  EXPECT_GE(control.Made(), 1u);
}

TEST(FIAttributeTest, AppendBuildsText) {
  FIAttribute fromNull;
  EXPECT_EQ(fromNull.Append("x").GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(fromNull.c_str(), "x");

  FIAttribute fromInt(5);
  // Appending to a number first turns it into its text form, so 5 then "x", -12, '!' and 2.5 yield
  // the string "5x-12!2.5".
  fromInt.Append("x").Append(-12).AppendChar('!').Append(FIAttribute(2.5));
  EXPECT_EQ(fromInt.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(fromInt.c_str(), "5x-12!2.5");

  FIAttribute text = Text("ab");
  // A null pointer and a null attribute append nothing, and a text value keeps its FT_TEXT kind.
  text.AppendChar('c').Append(static_cast<const char*>(nullptr)).Append(FIAttribute());
  EXPECT_EQ(text.GetType(), FIAttribute::FT_TEXT);
  EXPECT_STREQ(text.c_str(), "abc");

  FIAttribute self("ab");
  // Self-append reads the source while the same value grows: "ab" must become "abab", and 7 must
  // first become "7" and then "77".
  self.Append(self);
  EXPECT_STREQ(self.c_str(), "abab");
  FIAttribute selfNumber(7);
  selfNumber.Append(selfNumber);
  EXPECT_STREQ(selfNumber.c_str(), "77");

  FIAttribute digits;
  digits.Append(1).Append(2).AppendChar('3');
  // Text built by appends converts back: 1, 2 and '3' give "123", which ChangeType reads as int
  // 123.
  ASSERT_TRUE(digits.ChangeType(FIAttribute::FT_INT));
  EXPECT_EQ(digits.GetType(), FIAttribute::FT_INT);
  EXPECT_EQ(digits.ival(), 123);
}

TEST(FIAttributeTest, ChangeTypeConverts) {
  struct Case {
    const char* label;
    FIAttribute value;
    FIAttribute::FT_TYPE to;
    const char* text;
  };
  // Conversion goes through the text form both ways: " 42 " becomes 42, a word becomes 0, -3.7
  // truncates to -3, and 3 as a real still prints 3.
  const Case cases[] = {
      {"text to int", FIAttribute(" 42 "), FIAttribute::FT_INT, "42"},
      {"word to int", FIAttribute("abc"), FIAttribute::FT_INT, "0"},
      {"text to real", FIAttribute("2.5"), FIAttribute::FT_REAL, "2.5"},
      {"int to real", FIAttribute(3), FIAttribute::FT_REAL, "3"},
      {"real to int", FIAttribute(-3.7), FIAttribute::FT_INT, "-3"},
      {"real to string", FIAttribute(3.25), FIAttribute::FT_STRING, "3.25"},
      {"null to text", FIAttribute(), FIAttribute::FT_TEXT, ""},
      {"text to string", Text("t"), FIAttribute::FT_STRING, "t"},
      {"string to null", FIAttribute("s"), FIAttribute::FT_NULL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Converted on a copy so the table stays const.
    FIAttribute v = c.value;
    ASSERT_TRUE(v.ChangeType(c.to));
    EXPECT_EQ(v.GetType(), c.to);
    EXPECT_STREQ(v.c_str(), c.text);
  }
  FIAttribute unchanged("keep");
  // A type value outside the listed ones is refused with false and leaves the value and its type
  // untouched.
  EXPECT_FALSE(unchanged.ChangeType(static_cast<FIAttribute::FT_TYPE>(9)));
  EXPECT_EQ(unchanged.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(unchanged.c_str(), "keep");
}

TEST(FIAttributeTest, AssignmentReplacesValueAndType) {
  FIAttribute v("text");
  // Each assignment replaces the kind as well as the value.
  v = 12;
  EXPECT_EQ(v.GetType(), FIAttribute::FT_INT);
  EXPECT_STREQ(v.c_str(), "12");
  v = 0.5;  // the cached text form of the old number must not survive
  EXPECT_EQ(v.GetType(), FIAttribute::FT_REAL);
  EXPECT_STREQ(v.c_str(), "0.5");
  v = std::string("s");
  EXPECT_EQ(v.GetType(), FIAttribute::FT_STRING);
  v = static_cast<const char*>(nullptr);
  EXPECT_TRUE(v.IsNull());

  FIAttribute number(99);
  number = number.c_str();  // the text lives inside the value being assigned
  EXPECT_EQ(number.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(number.c_str(), "99");
  FIAttribute text("abcdefghijklmnopqrstuvwxyz");
  // The source points 20 bytes into the value's own storage, at 'u', so "uvwxyz" must be taken
  // before the old text goes.
  text = text.c_str() + 20;
  EXPECT_STREQ(text.c_str(), "uvwxyz");

  FIAttribute source("moved");
  FIAttribute target(1);
  // After a move assignment the source is null, as after move construction.
  target = std::move(source);
  EXPECT_STREQ(target.c_str(), "moved");
  EXPECT_TRUE(source.IsNull());
  const FIAttribute& alias = target;
  target = alias;  // self-assignment keeps the value
  EXPECT_STREQ(target.c_str(), "moved");
}

TEST(FIAttributeTest, StvalTerminatesWithinTheBuffer) {
  struct Case {
    const char* label;
    FIAttribute value;
    int len;
    const char* expected;  // null: nothing written
  };
  // len is the buffer size including the terminator: with "abc", len 3 keeps "ab" and the zero,
  // len 4 fits all, and len 0 or below writes nothing.
  const Case cases[] = {
      {"len 0 writes nothing", FIAttribute("abc"), 0, nullptr},
      {"negative len writes nothing", FIAttribute("abc"), -4, nullptr},
      {"len 1 gives empty text", FIAttribute("abc"), 1, ""},
      {"one short cuts the last byte", FIAttribute("abc"), 3, "ab"},
      {"exact fit", FIAttribute("abc"), 4, "abc"},
      {"roomy", FIAttribute("abc"), 10, "abc"},
      {"number cut", FIAttribute(12345), 3, "12"},
      {"real exact", FIAttribute(2.25), 5, "2.25"},
      {"null", FIAttribute(), 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char buf[16];
    // Filling with '#' makes any byte written past len visible.
    std::memset(buf, '#', sizeof buf);
    // stval returns the buffer it was given, whatever it wrote.
    EXPECT_EQ(c.value.stval(buf, c.len), buf);
    // Bytes from index used on must stay '#': for "abc" with len 3, indexes 0 to 2 hold "ab" and
    // its zero, and 3 to 15 are checked.
    const int used = c.len > 0 ? c.len : 0;
    if (c.expected == nullptr) {
      EXPECT_EQ(buf[0], '#');
    } else {
      EXPECT_STREQ(buf, c.expected);
    }
    for (int i = used; i < static_cast<int>(sizeof buf); ++i) {
      EXPECT_EQ(buf[i], '#') << "written past len at " << i;
    }
  }
  // A null buffer yields null even with a positive len.
  EXPECT_EQ(FIAttribute("x").stval(nullptr, 8), nullptr);
}

}  // namespace
