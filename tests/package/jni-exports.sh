#!/usr/bin/env bash
# The Android shell and libfrostbud.so agree on every name that crosses between them:
#  - the shell's Java sources compile (against stand-ins for the Android classes they use);
#  - every native method the shell declares is exported by the library under its JNI name, and
#    every JNI function the library exports is a native method of the shell;
#  - each exported function's parameters, as its C++ definition declares them, are the ones the
#    Java declaration passes (static natives take the class, the others the object);
#  - the static methods the library calls on zk.utils.ZKUtils exist with the signatures it looks up.
#   jni-exports.sh LIBFROSTBUD.so SOURCE_DIR WORKDIR
set -euo pipefail
export LC_ALL=C
library=$1
source=$2
work=$3
name=jni-exports
rm -rf "$work" && mkdir -p "$work/stand-ins" "$work/classes"

fail() {
    echo "$name: $*" >&2
    exit 1
}

mapfile -t stand_ins < <(find "$source/tests/package/android-stand-ins" -name '*.java' | sort)
mapfile -t shell < <(find "$source/shell/android/src/main/java" -name '*.java' | sort)
[ ${#shell[@]} -gt 0 ] || fail "no Java sources under shell/android"
javac --release 8 -encoding UTF-8 -d "$work/stand-ins" "${stand_ins[@]}"
javac --release 8 -encoding UTF-8 -Xlint:all -Werror -cp "$work/stand-ins" -d "$work/classes" "${shell[@]}" ||
    fail "the shell's Java sources do not compile"

# "static|instance NAME DESCRIPTOR" of every native method, NAME its JNI function name.
mapfile -t classes < <(cd "$work/classes" && find . -name '*.class' ! -name '*$*' | sed 's|^\./||; s|\.class$||; s|/|.|g' | sort)
javap -p -s -cp "$work/classes" "${classes[@]}" >"$work/javap.txt"
perl -ne '
    if (/^(?:public |final |abstract )*(?:class|interface) ([\w.]+)/) { $class = $1; next }
    if (/ native .*?(\w+)\(/) { $method = $1; $static = / static / ? "static" : "instance"; next }
    if (defined $method && /descriptor: (\S+)/) {
        my $descriptor = $1;
        (my $mangled = "$class.$method") =~ s/_/_1/g;
        $mangled =~ s/\./_/g;
        print "$static Java_$mangled $descriptor\n";
        undef $method;
    }' "$work/javap.txt" | sort >"$work/java-natives.txt"
[ -s "$work/java-natives.txt" ] || fail "the shell declares no native methods"
cut -d' ' -f2 "$work/java-natives.txt" | sort | uniq -d | grep . && fail "an overloaded native needs the long JNI name"

nm -D --defined-only "$library" | awk '$3 ~ /^Java_/ { print $3 }' | sort >"$work/exports.txt"
nm -D --defined-only "$library" | awk '$3 == "JNI_OnLoad"' | grep -q . || fail "the library does not export JNI_OnLoad"
comm -23 <(cut -d" " -f2 "$work/java-natives.txt" | sort) "$work/exports.txt" >"$work/unexported.txt"
comm -13 <(cut -d" " -f2 "$work/java-natives.txt" | sort) "$work/exports.txt" >"$work/undeclared.txt"
[ -s "$work/unexported.txt" ] && fail "native methods the library does not export: $(paste -sd' ' "$work/unexported.txt")"
[ -s "$work/undeclared.txt" ] && fail "exports no Java class declares: $(paste -sd' ' "$work/undeclared.txt")"

# The C++ definitions, as "static|instance NAME DESCRIPTOR-OF-THE-PARAMETERS".
perl -0777 -ne '
    my %type = (jint => "I", jfloat => "F", jboolean => "Z", jlong => "J", jdouble => "D",
                jstring => "Ljava/lang/String;", jintArray => "[I", jfloatArray => "[F");
    while (/JNICALL\s+(Java_\w+)\s*\(([^)]*)\)/g) {
        my ($function, @params) = ($1, map { s/^\s+|\s+$//g; (split /\s+/)[0] } split /,/, $2);
        shift @params;  # JNIEnv*
        my $receiver = shift @params;
        my $kind = $receiver eq "jclass" ? "static" : "instance";
        my $descriptor = join "", map { $type{$_} // "?$_" } @params;
        print "$kind $function ($descriptor)\n";
    }' "$source"/shell/jni/*.cpp | sort >"$work/cpp-natives.txt"
# The Java side's descriptors without their return types, to compare with the parameters alone.
sed 's/)[^)]*$/)/' "$work/java-natives.txt" | sort >"$work/java-parameters.txt"
diff "$work/java-parameters.txt" "$work/cpp-natives.txt" >"$work/parameters.diff" ||
    fail "parameters differ between the Java natives (<) and their C++ definitions (>):
$(cat "$work/parameters.diff")"

# The methods the library looks up: findMethod(env, cls, "NAME", "SIGNATURE") in the JNI shell.
# A call may be split over two lines by the formatter.
perl -0777 -ne 'print "$1 $2\n" while /findMethod\(env, cls, "(\w+)",\s*"([^"]+)"\)/g' "$source/shell/jni/JniShell.cpp" |
    sort -u >"$work/called.txt"
[ "$(wc -l <"$work/called.txt")" -eq 3 ] || fail "expected the three bridge methods in JniShell.cpp, found: $(cat "$work/called.txt")"
javap -p -s -cp "$work/classes" zk.utils.ZKUtils >"$work/zkutils.txt"
while read -r method signature; do
    perl -e '
        my ($method, $signature) = @ARGV;
        local $/; my $text = <STDIN>;
        exit($text =~ /^\s*public static \S+ \Q$method\E\(.*\n\s*descriptor: \Q$signature\E$/m ? 0 : 1);
    ' "$method" "$signature" <"$work/zkutils.txt" || fail "zk.utils.ZKUtils has no public static $method$signature"
done <"$work/called.txt"

echo "$name: $(wc -l <"$work/java-natives.txt") natives and $(wc -l <"$work/called.txt") bridge methods agree"
