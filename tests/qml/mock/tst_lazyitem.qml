pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Ornik

// A part made on demand in a file bound with ComponentBehavior: Bound, where Loader cannot make it.
TestCase {
    id: testCase
    name: "LazyItem"
    when: windowShown
    visible: true
    width: 200
    height: 100

    property bool wanted: false
    property real partWidth: 40

    Item {
        id: host
        anchors.fill: parent

        LazyItem {
            id: part
            active: testCase.wanted
            Rectangle {
                objectName: "part"
                width: testCase.partWidth
                height: 10
            }
        }
    }

    Item {
        id: otherHost
    }

    LazyItem {
        id: elsewhere
        parentItem: otherHost
        active: true
        Item { objectName: "elsewherePart" }
    }

    LazyItem {
        id: notAnItem
        active: false
        QtObject {}
    }

    LazyItem {
        id: tip
        parentItem: host
        active: testCase.wanted
        ThemedToolTip {
            text: "Tip " + testCase.partWidth
        }
    }

    // Parts that Select all wants in bulk: a few are made in the turn that wants them, the others after.
    property bool bulkWanted: false
    Repeater {
        id: bulkHosts
        model: 30
        Item {
            id: bulkHost
            required property int index
            readonly property alias part: bulkPart
            LazyItem {
                id: bulkPart
                deferInBulk: true
                active: testCase.bulkWanted
                Item { objectName: "bulkPart" + bulkHost.index }
            }
        }
    }

    function bulkMade() {
        let made = 0
        for (let i = 0; i < bulkHosts.count; ++i)
            made += bulkHosts.itemAt(i).part.item !== null ? 1 : 0
        return made
    }

    function init() {
        wanted = false
        partWidth = 40
        bulkWanted = false
    }

    function test_bulkMadeOverTheFollowingTurns() {
        bulkWanted = true
        compare(bulkMade(), 8)
        tryVerify(() => bulkMade() === 30, 5000)
        for (let i = 0; i < bulkHosts.count; ++i)
            compare(bulkHosts.itemAt(i).part.item.parent, bulkHosts.itemAt(i))
        bulkWanted = false
        compare(bulkMade(), 0)
        // Wanted again and no longer before the run: the waiting ones are never made.
        wait(150)
        bulkWanted = true
        bulkWanted = false
        compare(bulkMade(), 0)
        wait(150)
        compare(bulkMade(), 0)
        // A single part wanted is made at once, as without deferInBulk.
        bulkHosts.itemAt(3).part.active = true
        verify(bulkHosts.itemAt(3).part.item !== null)
    }

    function test_madeWhileActiveAndBoundToItsFile() {
        compare(part.item, null)
        compare(findChild(host, "part"), null)
        wanted = true
        verify(part.item !== null)
        compare(part.item.parent, host)
        compare(findChild(host, "part"), part.item)
        compare(part.item.width, 40)
        partWidth = 55
        compare(part.item.width, 55)
    }

    function test_droppedWhenInactiveAndMadeAnew() {
        wanted = true
        const first = part.item
        wanted = false
        compare(part.item, null)
        verify(first.parent !== host)
        compare(first.Window.window, null)
        compare(findChild(host, "part"), null)
        wanted = true
        verify(part.item !== null)
        verify(part.item !== first)
        compare(part.item.parent, host)
    }

    function test_givenParent() {
        verify(elsewhere.item !== null)
        compare(elsewhere.item.parent, otherHost)
        compare(findChild(otherHost, "elsewherePart"), elsewhere.item)
    }

    function test_popup() {
        wanted = true
        verify(tip.item !== null)
        compare(tip.item.parent, host)
        compare(tip.item.text, "Tip 40")
        tip.item.visible = true
        tryCompare(tip.item, "opened", true)
        wanted = false
        compare(tip.item, null)
    }

    function test_componentThatMakesNoItem() {
        ignoreWarning(new RegExp("the component makes neither an item nor a popup"))
        notAnItem.active = true
        compare(notAnItem.item, null)
    }
}
